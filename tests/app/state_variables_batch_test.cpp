// The state-variables file through the program's batch runs: a transient run with the State
// Variables option "Leave" ("/STATEVAR Leave" on its batch line) writes the state it ends in into
// <circuit>.TOP; a later run of the same circuit in the "Read" mode, or with a .LOADOP statement
// and no operating point (UIC), starts from that state at its own start time. So a run over 0..T1
// followed by one reading the file over 0..T2-T1 gives what one run over 0..T2 gives at T1 + t:
//  - an RC charging from 1 V (closed form 1 - exp(-t/RC));
//  - a series RLC ringing, so the inductor current is carried across the split too (closed form of
//    the underdamped step response).
// Tolerance: both runs control their own steps, so they meet the single run only within the
// truncation error each step is allowed (TRTOL × RELTOL, several 1e-3 of the values). The continued
// run starts its integration afresh at first order, as after a breakpoint: one backward-Euler step
// of the maximum step h errs by about h²/2·|x''| (RC: 2e-5 of the swing; RLC: 1.5e-5 A, 4e-4 of the
// current's swing), and the rest of the run carries that offset. 5e-4 of the swing covers it and is
// far below the error of a lost state (a capacitor from 0 V, an inductor from 0 A, are off by the
// whole swing).
// Every failure of the file stops the run with its message and exit code 2: no file, a short file,
// a file of another circuit or of another kind, a circuit whose devices keep a history the file
// does not carry (a transmission line) or that has logic parts, a mode name the batch line does
// not know. A schematic names the mode in its transient limits ("StateVar").
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr int kExitOk = 0;
constexpr int kExitErrors = 2;

// RC = 1 ms, charged from 1 V from 0 V (UIC).
std::string RcCircuit(const char* stop, const char* extra = "")
{
    return std::string("RC charge\nV1 1 0 DC 1\nR1 1 2 1K\nC1 2 0 1U\n") + extra + ".TRAN 50U " + stop +
           " 0 10U UIC\n.PRINT TRAN V(2)\n.END\n";
}

// A series RLC from a 1 V step: ω0 = 1/√(LC) = 31.6 krad/s, damped by R/(2L) = 5000/s.
std::string RlcCircuit(const char* stop, const char* extra = "")
{
    return std::string("Series RLC\nV1 1 0 DC 1\nR1 1 2 10\nL1 2 3 1M\nC1 3 0 1U\n") + extra + ".TRAN 5U " + stop +
           " 0 1U UIC\n.PRINT TRAN V(3) I(L1)\n.END\n";
}

// The underdamped step response of the series RLC: capacitor voltage and loop current.
void RlcClosedForm(double t, double* v, double* i)
{
    const double l = 1e-3;
    const double alpha = 10.0 / (2.0 * l);
    const double w0 = 1.0 / std::sqrt(l * 1e-6);
    const double wd = std::sqrt(w0 * w0 - alpha * alpha);
    const double decay = std::exp(-alpha * t);
    *v = 1.0 - decay * (std::cos(wd * t) + alpha / wd * std::sin(wd * t));
    *i = decay * std::sin(wd * t) / (wd * l);
}

class StateVariablesBatch : public ::testing::Test {
protected:
    // Writes the circuits, runs the batch lines; the program's exit code.
    int Run(const std::string& lines)
    {
        WriteBytes(dir / "runs.bat", lines);
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    void Write(const std::string& name, const std::string& text) { WriteBytes(dir / name, text); }
    // The split runs: part.cir over the first half leaves its state (first.TNO), then reads it and
    // runs again (second.TNO); full.cir runs the whole span at once (full.TNO). The exit code.
    int RunSplit(const std::string& half, const std::string& whole)
    {
        Write("part.cir", half);
        Write("full.cir", whole);
        return Run("part.cir /T /STATEVAR Leave /NOF \"first.TNO\"\n"
                   "part.cir /T /STATEVAR Read /NOF \"second.TNO\"\n"
                   "full.cir /T\n");
    }
    std::string Report() const { return testdoubles::ReadText(dir, "runs.DOC") + testdoubles::ReadText(dir, "stderr.txt"); }
    ValueTable TableOf(const std::string& name) const
    {
        const std::vector<ValueTable> tables = ParseTables(testdoubles::ReadText(dir, name));
        EXPECT_EQ(tables.size(), 1u) << testdoubles::ReadText(dir, name) << Report();
        return tables.empty() ? ValueTable{} : tables[0];
    }
    // The continued run's rows against the single run's rows at split + t, column by column, within
    // tolerance × the swing of each column of the single run.
    void ExpectContinues(const ValueTable& continued, const ValueTable& single, double split, double tolerance)
    {
        ASSERT_FALSE(continued.rows.empty());
        const size_t columns = continued.rows[0].size();
        for (size_t column = 1; column < columns; ++column) {
            double low = single.rows[0][column];
            double high = low;
            for (const auto& row : single.rows) {
                low = std::min(low, row[column]);
                high = std::max(high, row[column]);
            }
            const double swing = high - low;
            for (const auto& row : continued.rows) {
                const double at = row[0] + split;
                const auto match = std::find_if(single.rows.begin(), single.rows.end(),
                                                [&](const std::vector<double>& s) { return std::abs(s[0] - at) < 1e-12; });
                ASSERT_NE(match, single.rows.end()) << "no single-run row at " << at;
                EXPECT_NEAR(row[column], (*match)[column], tolerance * swing) << "column " << column << " at t=" << row[0];
            }
        }
    }

    TempDir dir;
};

TEST_F(StateVariablesBatch, AnRcRunReadingTheFileGoesOnWhereTheFirstRunEnded)
{
    ASSERT_EQ(RunSplit(RcCircuit("1M"), RcCircuit("2M")), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(second.rows.size(), 21u);
    // The second run starts at its own 0 from the first run's end, 1 - 1/e.
    EXPECT_NEAR(second.rows.front()[1], first.rows.back()[1], 1e-6);
    EXPECT_NEAR(second.rows.front()[1], 1.0 - std::exp(-1.0), 2e-5);
    ExpectContinues(second, single, 1e-3, 5e-4);
    for (const auto& row : second.rows)
        EXPECT_NEAR(row[1], 1.0 - std::exp(-(row[0] + 1e-3) / 1e-3), 5e-4) << row[0];
}

TEST_F(StateVariablesBatch, TheInductorCurrentIsCarriedAcrossTheSplit)
{
    ASSERT_EQ(RunSplit(RlcCircuit("150U"), RlcCircuit("300U")), kExitOk) << Report();
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(second.rows.size(), 31u);
    // At the split the loop carries a current of its own, which a lost state would start at 0.
    double v = 0.0;
    double i = 0.0;
    RlcClosedForm(150e-6, &v, &i);
    ASSERT_GT(std::abs(i), 1e-3);
    EXPECT_NEAR(second.rows.front()[2], i, 2e-4 * 0.03);
    ExpectContinues(second, single, 150e-6, 5e-4);
    // The single run itself follows the closed form (the peak current is about 30 mA).
    for (const auto& row : second.rows) {
        RlcClosedForm(row[0] + 150e-6, &v, &i);
        EXPECT_NEAR(row[1], v, 5e-3 * 2.0) << row[0];
        EXPECT_NEAR(row[2], i, 5e-3 * 0.06) << row[0];
    }
}

// A CMOS inverter (level 1, with overlap, Meyer and junction capacitances) driven by a 5 MHz sine,
// split in the middle of a falling output edge (200 ns). The MOSFETs keep the voltages of their last
// two accepted points, from which their gate charges and the predictor go on: the file carries
// them, so the continued run follows the single one within 5e-3 of each column's swing (here 2.9e-3
// of the output's, where the step control differs at the split on an edge of about 0.9 V/ns, and
// 1.3e-4 of the supply current's). Without them the first step after the split takes the gate
// charges as if the gates had been at 0 V: the supply current jumps to 2.2 times its value, 3.4 % of
// its swing, and the output lags by 1.7 %.
std::string InverterCircuit(const char* stop)
{
    return std::string("CMOS inverter\nVDD VDD 0 DC 5\nVIN IN 0 SIN(2.5 2.5 5MEG)\n"
                       "MN OUT IN 0 0 NMOD W=4U L=1U AD=20P AS=20P PD=18U PS=18U\n"
                       "MP OUT IN VDD VDD PMOD W=8U L=1U AD=40P AS=40P PD=26U PS=26U\nCL OUT 0 100F\n"
                       ".MODEL NMOD NMOS (LEVEL=1 VTO=0.8 KP=60U GAMMA=0.4 PHI=0.65 LAMBDA=0.02 TOX=20N CGSO=3E-10\n"
                       "+ CGDO=3E-10 CGBO=2E-10 CJ=3E-4 MJ=0.5 CJSW=3E-10 MJSW=0.33 PB=0.8)\n"
                       ".MODEL PMOD PMOS (LEVEL=1 VTO=-0.9 KP=25U GAMMA=0.5 PHI=0.65 LAMBDA=0.03 TOX=20N CGSO=3E-10\n"
                       "+ CGDO=3E-10 CGBO=2E-10 CJ=4E-4 MJ=0.5 CJSW=3.5E-10 MJSW=0.33 PB=0.8)\n"
                       ".TRAN 0.2N ") +
           stop + " 0 1N UIC\n.PRINT TRAN V(OUT) I(VDD)\n.END\n";
}

TEST_F(StateVariablesBatch, TheMosfetHistoryIsCarriedAcrossTheSplit)
{
    ASSERT_EQ(RunSplit(InverterCircuit("200N"), InverterCircuit("400N")), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    ASSERT_EQ(second.rows.size(), 1001u);
    // The split lies on the edge, and the supply carries the short-circuit current there.
    EXPECT_GT(first.rows.back()[1], 2.0);
    EXPECT_LT(first.rows.back()[1], 4.0);
    EXPECT_LT(first.rows.back()[2], -2e-4);
    EXPECT_NEAR(second.rows.front()[1], first.rows.back()[1], 1e-6);
    EXPECT_NEAR(second.rows.front()[2], first.rows.back()[2], 1e-9);
    ExpectContinues(second, TableOf("full.TNO"), 200e-9, 5e-3);
}

// .LOADOP in the circuit reads the file as the Read mode does; with UIC the file's state is the
// first point.
TEST_F(StateVariablesBatch, LoadOpStartsFromTheFileOfAnEarlierRun)
{
    Write("rlc.cir", RlcCircuit("150U"));
    Write("rlc_full.cir", RlcCircuit("300U"));
    ASSERT_EQ(Run("rlc.cir /T /STATEVAR Leave /NOF \"first.TNO\"\nrlc_full.cir /T\n"), kExitOk) << Report();
    Write("rlc.cir", RlcCircuit("150U", ".LOADOP\n"));
    ASSERT_EQ(Run("rlc.cir /T /NOF \"second.TNO\"\n"), kExitOk) << Report();
    ExpectContinues(TableOf("second.TNO"), TableOf("rlc_full.TNO"), 150e-6, 5e-4);
}

// A schematic circuit names the mode in its transient Limits section ("StateVar"), as the limits
// window stores it: the RC of data/cirfile/rc_limits.cir (1 kΩ, 1 µF, charged by a 1 V pulse from
// 0 V, no operating point) over 0..5 ms leaves its state, and the next run over its own 0..5 ms
// starts from it: 1 - exp(-(t + 5 ms)/RC).
TEST_F(StateVariablesBatch, ASchematicNamesTheModeInItsLimits)
{
    // The fixture's lines end in CR LF; the circuit is edited with LF ends, which the reader takes too.
    std::string circuit;
    for (char c : ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_limits.cir"))
        if (c != '\r')
            circuit += c;
    const size_t operatingPoint = circuit.find("[Transient]\nOperPoint=True");
    ASSERT_NE(operatingPoint, std::string::npos);
    circuit.replace(operatingPoint, std::string("[Transient]\nOperPoint=True").size(), "[Transient]\nOperPoint=False");
    const std::string transient = "Analysis=Transient\nTRange=5m,0\n";
    const size_t limits = circuit.find(transient);
    ASSERT_NE(limits, std::string::npos);
    std::string leave = circuit;
    leave.insert(limits + transient.size(), "StateVar=Leave\n");
    std::string read = circuit;
    read.insert(limits + transient.size(), "StateVar=Read\n");

    Write("rc.cir", leave);
    ASSERT_EQ(Run("rc.cir /T /NOF \"first.TNO\"\n"), kExitOk) << Report();
    Write("rc.cir", read);
    ASSERT_EQ(Run("rc.cir /T /NOF \"second.TNO\"\n"), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    ASSERT_FALSE(first.rows.empty());
    ASSERT_FALSE(second.rows.empty());
    EXPECT_NEAR(first.rows.back()[1], 1.0 - std::exp(-5.0), 1e-4);
    EXPECT_NEAR(second.rows.front()[1], first.rows.back()[1], 1e-6);
    for (const auto& row : second.rows)
        EXPECT_NEAR(row[1], 1.0 - std::exp(-(row[0] + 5e-3) / 1e-3), 1e-4) << row[0];
    // The numeric output names the mode of each run.
    EXPECT_NE(testdoubles::ReadText(dir, "first.TNO").find("State Variables          Leave"), std::string::npos);
    EXPECT_NE(testdoubles::ReadText(dir, "second.TNO").find("State Variables          Read"), std::string::npos);
}

// A file that does not fit: how the test makes it, and what the run says.
struct RefusedCase {
    const char* name;
    void (*prepare)(const TempDir& dir);
    const char* lines;
    std::vector<const char*> messages;
};

void WriteGoodFile(const TempDir& dir)
{
    WriteBytes(dir / "maker.bat", "rc.cir /T /STATEVAR Leave /NOF \"made.TNO\"\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "maker.bat"), kExitOk) << testdoubles::ReadText(dir, "maker.DOC");
}

TEST_F(StateVariablesBatch, FilesThatDoNotFitStopTheRunWithTheirMessage)
{
    const RefusedCase cases[] = {
        {"no file", [](const TempDir&) {}, "rc.cir /T /STATEVAR Read\n", {"No such file or directory", "rc.TOP"}},
        {"no file for .LOADOP", [](const TempDir&) {}, "loadop.cir /T\n", {"No such file or directory", "loadop.TOP"}},
        {"a short file",
         [](const TempDir& d) {
             WriteGoodFile(d);
             const std::string bytes = ReadBytes(d / "rc.TOP");
             WriteBytes(d / "rc.TOP", bytes.substr(0, bytes.size() / 2));
         },
         "rc.cir /T /STATEVAR Read\n",
         {"Error in loading file", "rc.TOP"}},
        {"a file of another circuit",
         [](const TempDir& d) {
             WriteBytes(d / "other.cir", "Other\nV1 1 0 DC 1\nR1 1 2 1K\nR2 2 3 1K\nC1 3 0 1U\n.TRAN 50U 1M 0 10U UIC\n"
                                         ".PRINT TRAN V(3)\n.END\n");
             WriteBytes(d / "maker.bat", "other.cir /T /STATEVAR Leave\n");
             ASSERT_EQ(testdoubles::RunBatchFile(d, "maker.bat"), kExitOk);
             WriteBytes(d / "rc.TOP", ReadBytes(d / "other.TOP"));
         },
         "rc.cir /T /STATEVAR Read\n",
         {"Obsolete state variables file.", "rc.TOP"}},
        {"a file of another kind",
         [](const TempDir& d) { WriteBytes(d / "rc.TOP", std::string("WFB\0", 4) + std::string(60, '\0')); },
         "rc.cir /T /STATEVAR Read\n",
         {"This File is not a recognizable format.", "rc.TOP"}},
        {"a line with a history of its own", [](const TempDir&) {}, "tline.cir /T /STATEVAR Leave\n",
         {"A state-variables file with", "devices is not available yet."}},
        {"logic parts", [](const TempDir&) {}, "logic.cir /T /STATEVAR Leave\n",
         {"A state-variables file with logic nodes is not available yet."}},
        {"an unknown mode", [](const TempDir&) {}, "rc.cir /T /STATEVAR Sometimes\n",
         {"Error in command line '/STATEVAR Sometimes'."}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        WriteBytes(scratch / "rc.cir", RcCircuit("1M"));
        WriteBytes(scratch / "loadop.cir", RcCircuit("1M", ".LOADOP\n"));
        WriteBytes(scratch / "tline.cir", "Line\nV1 1 0 PULSE(0 1 0 1N 1N 1U 2U)\nR1 1 2 50\nT1 2 0 3 0 Z0=50 TD=10N\n"
                                          "R2 3 0 50\n.TRAN 1N 100N\n.PRINT TRAN V(3)\n.END\n");
        WriteBytes(scratch / "logic.cir", "Logic\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1\n"
                                          "U2 BUF $G_DPWR $G_DGND A Y D0 IO_STD\n.MODEL D0 UGATE\n.MODEL IO_STD UIO\n"
                                          ".TRAN 1NS 20NS\n.PRINT TRAN D(Y)\n.END\n");
        c.prepare(scratch);
        WriteBytes(scratch / "runs.bat", c.lines);
        EXPECT_EQ(testdoubles::RunBatchFile(scratch, "runs.bat"), kExitErrors);
        const std::string report = testdoubles::ReadText(scratch, "runs.DOC") + testdoubles::ReadText(scratch, "stderr.txt");
        for (const char* message : c.messages)
            EXPECT_NE(report.find(message), std::string::npos) << message << "\n" << report;
    }
}

} // namespace
