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
// The logic side is carried too (node and output states, queued changes, the stimuli's places in
// their patterns, the converters and interfaces): mixed circuits split mid-count, mid-pattern and
// with changes queued across the split go on as the single run does.
// Every failure of the file stops the run with its message and exit code 2: no file, a short file,
// a file of another circuit or of another kind (another logic node count, or the same counts with
// other parts), a mode name the batch line does not know, and
// a file whose history record (the past of the lines, the sample-and-holds, the file sources, the
// Laplace and frequency-table sources, the N-ports, the PWL triggers, the DACs, the timers, the
// running functions of behavioural sources, the devices of the compact-model kit, the logic parts'
// timing history and worst-case windows) does not fit the circuit. A file of an earlier build (of a
// circuit without timers) still loads. The digital displays show across the split what one run
// shows (they keep nothing beside their nodes' logic words), and a file the build that refused them
// wrote for their logic loads into the circuit with them.
// A schematic names the mode in its transient limits ("StateVar").
#include "digital_columns.h"
#include "logic_interfaces.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "../common/wav_image.h"
#include "exit_codes.h"
#include "expr/rpn_opcodes.h"
#include "run/device_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;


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
    // The largest difference of the continued run's rows from the single run's rows at split + t,
    // over the columns, each as a fraction of the swing of its column in the single run.
    struct Deviation {
        double worst = 0.0;
        size_t column = 0;
        double at = 0.0;
    };
    static Deviation WorstDeviation(const ValueTable& continued, const ValueTable& single, double split)
    {
        Deviation deviation;
        EXPECT_FALSE(continued.rows.empty());
        EXPECT_FALSE(single.rows.empty());
        if (continued.rows.empty() || single.rows.empty())
            return {HUGE_VAL, 0, 0.0};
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
                EXPECT_NE(match, single.rows.end()) << "no single-run row at " << at;
                if (match == single.rows.end())
                    return {HUGE_VAL, column, at};
                const double off = std::abs(row[column] - (*match)[column]) / swing;
                if (off > deviation.worst)
                    deviation = {off, column, row[0]};
            }
        }
        return deviation;
    }
    // One case of the family table: the split, the single run, and the file without the records.
    void CheckFamilySplit(const struct StateFamilyCase& c);
    // The continued run follows the single run within tolerance × the swing of each column.
    static void ExpectContinues(const ValueTable& continued, const ValueTable& single, double split, double tolerance)
    {
        const Deviation deviation = WorstDeviation(continued, single, split);
        EXPECT_LE(deviation.worst, tolerance) << "column " << deviation.column << " at t=" << deviation.at;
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
// its swing, and the output lags by 1.7 %. The gate charges the run prints go on from the carried
// ones: the continued run's first row holds the first run's last (to the printed digits), and they
// follow the single run like the voltages.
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
           stop + " 0 1N UIC\n.PRINT TRAN V(OUT) I(VDD) QGS(MN) QGD(MP)\n.END\n";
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
    for (size_t charge : {3u, 4u}) {
        const double last = first.rows.back()[charge];
        EXPECT_GT(std::fabs(last), 1e-16) << second.headers[charge];
        EXPECT_NEAR(second.rows.front()[charge], last, 2e-6 * std::fabs(last)) << second.headers[charge];
    }
    ExpectContinues(second, TableOf("full.TNO"), 200e-9, 5e-3);
}

// The families that keep a history of their own beside the solution and the charge states, each in a
// small circuit split at a moment where that history decides what comes next. The single run is the
// reference: the continued run follows it within the case's tolerance of each column's swing (the
// two runs control their steps apart after the split, where the circuit moves fast), and the same
// file with the family's records zeroed (the state the devices had without them) is caught beyond
// that tolerance.
//  - the MOS families in an NMOS stage (5 kΩ load, 100 fF) driven by a 5 MHz sine, split after one
//    period in the middle of the falling output edge: the voltages of the last two points start the
//    predictor and the limiting, and EKV's gate charges grow by the capacitances of the last point.
//    Within 2e-3 (measured: 3e-5 to 4.6e-4); zeroed 4.3e-3 (BSIM 3) to 1.6e-2;
//  - a Statz GaAsFET (CGS 2 pF through 10 kΩ of gate resistance) in the same way: its gate charges
//    grow from the junction voltages of the last point (1.5e-5 against 0.55 zeroed);
//  - an IGBT on 100 Ω from 20 V with its gate pulsed from 2 µs to 18 µs of every 20 µs, split after
//    one period in its off time: its charges grow from the last point's vds and veb (1.6e-3 on the
//    turn-on edge against 0.69 zeroed);
//  - an S and a W switch with hysteresis (on at 3.5 V / 3.5 mA, off at 1.5 V / 1.5 mA) whose
//    control rests at 2.5 V / 2.5 mA between a high and a low pulse, split after one period while it
//    rests after the low one: the switch is off because it was off, and a zeroed memory (0 Ω, held
//    at RON) closes it (1.3e-4 against 0.99);
//  - a magnetic core driven by a 50 Hz current of 2 A on 100 turns, split after one period at zero
//    current: the core stands at its remanence, which a lost history would take as demagnetised.
//    V(N1) = dλ/dt differentiates the flux over the steps, so the step control that differs after
//    the split shows there: within 2e-2 (7e-3 measured) against 0.39 zeroed.
// The records sit at the end of the block's section 5 (98 bytes before the file's end: the logic
// arrays, the first step, the integration data and the times follow), the cores' in section 3 (after
// the three solution vectors, each of 8 × (unknowns + 1) + 8 bytes).
struct StateFamilyCase {
    const char* family;
    std::string circuit;   // "{STOP}" stands for the stop time
    const char* half;
    const char* whole;
    double split;
    double tolerance;
    size_t recordBytes;    // the family's records in the file (0: the family keeps none)
    size_t coreOffset;     // 0: section 5; else the records' offset from the file's start
};

std::string WithStop(std::string text, const char* stop)
{
    const size_t at = text.find("{STOP}");
    return at == std::string::npos ? text : text.replace(at, 6, stop);
}

std::string NmosStage(const std::string& card)
{
    return "NMOS stage\nVDD VDD 0 DC 5\nVIN IN 0 SIN(2.5 2.5 5MEG)\nRL VDD OUT 5K\nM1 OUT IN 0 0 NM L=1U W=10U\n"
           "CL OUT 0 100F\n.MODEL NM NMOS (" +
           card + ")\n.TRAN 0.2N {STOP} 0 1N UIC\n.PRINT TRAN V(OUT) I(VDD)\n.END\n";
}

constexpr const char* kStateSupplies = "VCC VP 0 15\nVEE VN 0 -15\n";
constexpr const char* kMosCaps = " CGSO=3E-10 CGDO=3E-10 CGBO=2E-10 CJ=3E-4 MJ=0.5 PB=0.8";
constexpr size_t kDoubles = sizeof(double);
// 2.5 V, with 4.5 V from 0.2 ms to 0.4 ms and 0.5 V from 0.6 ms to 0.8 ms of every millisecond.
constexpr const char* kSwitchControl =
    "VA C M PULSE(0 2 0.2M 1U 1U 0.2M 1M)\nVB M 0 PULSE(2.5 0.5 0.6M 1U 1U 0.2M 1M)\n";


TEST_F(StateVariablesBatch, EveryFamilyWithAHistoryIsCarriedAcrossTheSplit)
{
    const StateFamilyCase cases[] = {
        {"BSIM 1",
         NmosStage(std::string("LEVEL=4 VFB=-0.8 PHI=0.75 K1=0.9 K2=0.05 ETA=0.01 MUZ=600 MUS=700 U0=0.05 U1=0.1 "
                               "N0=200 TOX=0.02 VDD=5 XPART=1") +
                   kMosCaps),
         "200N", "400N", 200e-9, 2e-3, 25 * kDoubles, 0},
        {"BSIM 2",
         NmosStage(std::string("LEVEL=5 VFB=-0.8 PHI=0.75 K1=0.8 MU0=500 MUS0=600 MU20=1.5 MU30=5 UA0=0.1 U10=0.1 "
                               "N0=1.4 NB=0.5 TOX=0.02 VDD=5 VGG=5 VBB=-5 XPART=1") +
                   kMosCaps),
         "200N", "400N", 200e-9, 2e-3, 25 * kDoubles, 0},
        {"BSIM 3", NmosStage(std::string("LEVEL=8") + kMosCaps), "200N", "400N", 200e-9, 2e-3, 10 * kDoubles, 0},
        {"BSIM 4", NmosStage("LEVEL=14 CGSO=3E-10 CGDO=3E-10 CGBO=2E-10 CJS=3E-4 CJD=3E-4"), "200N", "400N", 200e-9,
         2e-3, 22 * kDoubles, 0},
        {"EKV", NmosStage(std::string("LEVEL=44 VTO=0.5 KP=100U GAMMA=0.6 PHI=0.7 LAMBDA=0.05 COX=1.7E-3") + kMosCaps),
         "200N", "400N", 200e-9, 2e-3, 10 * kDoubles, 0},
        {"GaAsFET",
         "GaAsFET stage\nVSUP VDD 0 DC 5\nRL VDD D 2K\nVG GIN 0 SIN(-1 1 5MEG)\nRG GIN G 10K\nB1 D G 0 GF\n"
         ".MODEL GF GASFET(LEVEL=2 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 B=0.8 IS=1E-14 VBI=0.8 CGS=2P CGD=0.5P "
         "CDS=0.1P)\n.TRAN 0.2N {STOP} 0 1N UIC\n.PRINT TRAN V(D) V(G)\n.END\n",
         "200N", "400N", 200e-9, 2e-3, 2 * kDoubles, 0},
        {"IGBT",
         "IGBT stage\nVDD VDD 0 DC 20\nRL VDD C 100\nZ1 C G 0 ZDEF\nVG GD 0 PULSE(0 15 2U 10N 10N 16U 20U)\n"
         "RG GD G 100\n.MODEL ZDEF NIGBT\n.OPTIONS METHOD=GEAR\n.TRAN 20N {STOP} 0 20N UIC\n"
         ".PRINT TRAN V(C) IC(Z1)\n.END\n"
         ";$SpiceType=PSPICE\n",
         "20U", "40U", 20e-6, 5e-3, 4 * kDoubles, 0},
        {"S switch",
         "S switch\nV1 1 0 DC 1\nR1 1 2 1K\n" + std::string(kSwitchControl) +
             "S1 2 0 C 0 SMOD\nC1 2 0 100N\n.MODEL SMOD VSWITCH(RON=10 ROFF=1MEG VT=2.5 VH=1)\n"
             ".TRAN 10U {STOP} 0 10U UIC\n.PRINT TRAN V(2)\n.END\n",
         "1M", "2M", 1e-3, 5e-3, 2 * kDoubles, 0},
        {"W switch",
         "W switch\nV1 1 0 DC 1\nR1 1 2 1K\n" + std::string(kSwitchControl) +
             "VS C X 0\nRX X 0 1K\nW1 2 0 VS WMOD\nC1 2 0 100N\n.MODEL WMOD ISWITCH(RON=10 ROFF=1MEG IT=2.5M IH=1M)\n"
             ".TRAN 10U {STOP} 0 10U UIC\n.PRINT TRAN V(2)\n.END\n",
         "1M", "2M", 1e-3, 5e-3, 2 * kDoubles, 0},
        // One node and the winding's branch: c = 8 × 3 bytes.
        {"Core",
         "Core\nI1 0 N1 SIN(0 2 50)\nL1 N1 0 100\nK1 L1 1 IRON\n"
         ".MODEL IRON CORE(MS=1.6MEG A=1100 K=400 C=0.2 AREA=1 PATH=10)\n.TRAN 0.1M {STOP} 0 0.1M UIC\n"
         ".PRINT TRAN V(N1) BSI(L1)\n.END\n",
         "20M", "40M", 20e-3, 2e-2, 6 * kDoubles, 24 + 4 + 4 + 3 * (3 * kDoubles + 8)},
    };
    for (const StateFamilyCase& c : cases) {
        SCOPED_TRACE(c.family);
        CheckFamilySplit(c);
    }
}

// The op-amp, the table source and the behavioural source keep nothing beside the solution and the
// charge states: a level-2 op-amp integrating a 1 kHz sine, a TABLE of the sine into an RC and a B
// source squaring it into another RC, split after one period, go on as the single run does within
// 5e-3 of each column's swing (3.3e-3 measured on the squared sine, the plain restart of the
// integration at the split: an RC alone on the same drive shows 7e-4).
TEST_F(StateVariablesBatch, FamiliesWithoutARecordOfTheirOwnAreCarriedAcrossTheSplit)
{
    const StateFamilyCase kept{
        "Opamp, Table Source, Function Source",
        std::string("Kept\n") + kStateSupplies +
            "VIN IN 0 SIN(0 1 1K)\nR1 IN M 1K\nR2 M OUT 10K\nC2 M OUT 10N\nX1 0 M VN OUT VP AMP\n"
            ".MODEL AMP OPA(LEVEL=2 A=200K GBW=1MEG VOFF=1M IBIAS=100N ROUTAC=75 ROUTDC=100 VCC=15 VEE=-15 VPS=13.5 "
            "VNS=-13.5)\nE1 T 0 TABLE {V(IN)} = (-2,-1) (0,0) (2,1)\nRT T TC 1K\nCT TC 0 100N\n"
            "B1 BB 0 V=V(IN)*V(IN)\nRB BB BC 1K\nCB BC 0 100N\n.TRAN 10U {STOP} 0 10U UIC\n"
            ".PRINT TRAN V(OUT) V(TC) V(BC)\n.END\n",
        "1M", "2M", 1e-3, 5e-3, 0, 0};
    CheckFamilySplit(kept);
}

void StateVariablesBatch::CheckFamilySplit(const StateFamilyCase& c)
{
    ASSERT_EQ(RunSplit(WithStop(c.circuit, c.half), WithStop(c.circuit, c.whole)), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_FALSE(first.rows.empty());
    ASSERT_FALSE(second.rows.empty());
    EXPECT_NEAR(second.rows.front()[1], first.rows.back()[1], 1e-6 * std::max(1.0, std::abs(first.rows.back()[1])));
    const Deviation carried = WorstDeviation(second, single, c.split);
    EXPECT_LE(carried.worst, c.tolerance) << "column " << carried.column << " at t=" << carried.at;
    if (c.recordBytes == 0)
        return;

    // The same file without the family's records.
    std::string bytes = ReadBytes(dir / "part.TOP");
    ASSERT_GT(bytes.size(), c.recordBytes + 98);
    const size_t begin = c.coreOffset ? c.coreOffset : bytes.size() - 98 - c.recordBytes;
    ASSERT_LE(begin + c.recordBytes, bytes.size());
    if (c.coreOffset) {
        // The core's record: the direction of its last motion, then three zero doubles.
        double direction = 0.0;
        std::memcpy(&direction, bytes.data() + begin + 2 * kDoubles, kDoubles);
        EXPECT_EQ(std::abs(direction), 1.0);
        EXPECT_EQ(bytes.substr(begin + 3 * kDoubles, 3 * kDoubles), std::string(3 * kDoubles, '\0'));
    }
    EXPECT_NE(bytes.substr(begin, c.recordBytes), std::string(c.recordBytes, '\0'));
    bytes.replace(begin, c.recordBytes, std::string(c.recordBytes, '\0'));
    WriteBytes(dir / "part.TOP", bytes);
    ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"zeroed.TNO\"\n"), kExitOk) << Report();
    const Deviation lost = WorstDeviation(TableOf("zeroed.TNO"), single, c.split);
    EXPECT_GT(lost.worst, c.tolerance) << "a lost history goes unnoticed";
}

// The families whose devices keep a past of a length of their own write it as a history record of
// the file (after the fixed records of section 5: the family, its record version, its device count,
// the count D of the doubles that follow, then the D doubles; times relative to the run's end).
// Each in a small circuit split where its past decides what comes next, against the single run (the
// continued run's first row is the first run's last, and the rest follows the single run within the
// case's tolerance of each column's swing; measured values in brackets):
//  - a lossless line (Z0 = 50 Ω, TD = 15 ns) between 100 Ω and 200 Ω, driven by a 10 ns pulse of
//    every 40 ns and split after one period, when the pulse's reflections are still on their way:
//    the continued run reads the waves of the last delay from the record, and the corners still on
//    their way come back as breakpoints: every printed digit is the single run's (3e-15). Without
//    them (a record of no samples) the line starts transparent, 0.44 of the swing off;
//  - a lossy RLC line (Z0 = 50 Ω, TD = 20 ns, 5 Ω along it) in the same circuit: its convolutions
//    go on over the carried points of its ports, within 1e-5 (1.5e-6; 0.42 without them);
//  - a user-file source playing a curve of 2 ms into an RC, split at 1 ms: it plays on from the
//    middle of its curve, within 1e-3 (2.1e-4, where the RC's integration starts afresh at first
//    order after the split; a source back at the curve's start is 0.43 off);
//  - a WAV-file source of a 150 Hz tone into an RC, split at 5 ms, in the middle of a period, within
//    1e-3 (5.2e-5; 0.71 from the file's start);
//  - a Laplace low-pass 1/(1 + 0.3 ms·S) of a 1 kHz sine, split after one period, when the response
//    to the sine's start has not yet decayed: its convolution goes on over the carried points of
//    its input, the transform grown to reach back to them, within 1e-3 (1.1e-5; 0.37 without them,
//    where the source starts at its DC gain);
//  - a frequency-table source of the low-pass of 0.05 ms (a table's response must settle within
//    the transform's span) in the same circuit, within 1e-3 (5.1e-5; 0.12 without its points);
//  - an N-port of a T network (1 kΩ from each port to 1 nF, as admittance parameters) between 50 Ω
//    and 2 kΩ, driven by a 7.4 µs pulse of every 8 µs and split after one period, while its inner
//    capacitor still discharges: its convolutions go on over the carried port voltages, within
//    2e-3 (6.9e-4; 0.34 without them).
struct HistoryFamilyCase {
    const char* name;
    int family;
    std::string circuit;                 // "{STOP}" stands for the stop time
    const char* half;
    const char* whole;
    double split;
    double tolerance;
    std::vector<double> lost;            // a record of the same devices without their past
    size_t badAt;                        // a count or a flag of the record, and a value it cannot take
    double bad;
    std::vector<std::pair<std::string, std::string>> files;   // data files beside the circuit
};

// The 98 bytes after the records in a circuit without logic: the five logic arrays of their entry 0,
// the first step, the integration data, the time unit and the time.
constexpr size_t kAfterRecords = 98;
constexpr size_t kFileHeader = 24;

int32_t IntAt(const std::string& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void SetIntAt(std::string& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Where the family's history record (its header) stands: the one record that ends where the
// sections after the records begin; npos when there is none.
size_t FindHistoryRecord(const std::string& bytes, int family, int32_t devices)
{
    if (bytes.size() < kFileHeader + 8 + 16 + kAfterRecords)
        return std::string::npos;
    const size_t end = bytes.size() - kAfterRecords;
    for (size_t at = kFileHeader + 8; at + 16 <= end; ++at) {
        if (IntAt(bytes, at) != family || IntAt(bytes, at + 4) != 1 || IntAt(bytes, at + 8) != devices)
            continue;
        const int32_t count = IntAt(bytes, at + 12);
        if (count >= 0 && at + 16 + static_cast<size_t>(count) * 8 == end)
            return at;
    }
    return std::string::npos;
}

// The file with the record's doubles replaced (the byte count of the block and the record's count
// follow).
std::string WithRecordBody(const std::string& bytes, size_t at, const std::vector<double>& body)
{
    const auto count = static_cast<size_t>(IntAt(bytes, at + 12));
    std::string out = bytes;
    std::string values(body.size() * sizeof(double), '\0');
    if (!body.empty())
        std::memcpy(values.data(), body.data(), values.size());
    out.replace(at + 16, count * 8, values);
    SetIntAt(out, at + 12, static_cast<int32_t>(body.size()));
    SetIntAt(out, kFileHeader, static_cast<int32_t>(out.size() - kFileHeader - 4));
    return out;
}

std::string LineCircuit(const char* title, const char* line)
{
    return std::string(title) + "\nV1 1 0 PULSE(0 1 0 1N 1N 10N 40N)\nR1 1 2 100\n" + line +
           "\nR2 3 0 200\n.TRAN 0.1N {STOP} 0 0.1N UIC\n.PRINT TRAN V(2) V(3)\n.END\n";
}

// A tone of 150 Hz over 11 ms, 8000 samples a second, 16 bits, one channel.
std::string ToneWav()
{
    std::string samples;
    for (int i = 0; i <= 88; ++i) {
        const double value = 0.8 * std::sin(2.0 * std::numbers::pi * 150.0 * i / 8000.0);
        testdoubles::Put16(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767.0))));
    }
    return testdoubles::WavImage(1, 1, 8000, 16, samples);
}

// The rows of a frequency table of the low-pass 1/(1 + jωτ), magnitude and degrees, ten a decade
// from 1 Hz to 10 MHz, as continuation lines.
std::string LowPassRows(double tau)
{
    std::string rows;
    for (int i = 0; i <= 70; ++i) {
        const double f = std::pow(10.0, i / 10.0);
        const double w = 2.0 * std::numbers::pi * f * tau;
        char row[96];
        std::snprintf(row, sizeof row, "%s(%.6g, %.9g, %.9g)", i % 5 == 0 ? "+ " : " ", f, 1.0 / std::sqrt(1.0 + w * w),
                      -std::atan(w) * 180.0 / std::numbers::pi);
        rows += row;
        if (i % 5 == 4 || i == 70)
            rows += "\n";
    }
    return rows;
}

// The admittance parameters of a T network (1 kΩ from each port to a node with 1 nF to ground), ten
// points a decade from 1 Hz to 1 GHz, real and imaginary parts.
std::string TNetworkY2p()
{
    std::string text = "! a T network: 1k, 1n to ground, 1k\n# HZ Y RI R 50\n";
    for (int i = 0; i <= 90; ++i) {
        const double f = std::pow(10.0, i / 10.0);
        const std::complex<double> zc = 1.0 / std::complex<double>(0.0, 2.0 * std::numbers::pi * f * 1e-9);
        const std::complex<double> z11 = 1e3 + zc;
        const std::complex<double> det = z11 * z11 - zc * zc;
        const std::complex<double> y[4] = {z11 / det, -zc / det, -zc / det, z11 / det};
        char row[256];
        std::snprintf(row, sizeof row, "%.6g %.12g %.12g %.12g %.12g %.12g %.12g %.12g %.12g\n", f, y[0].real(),
                      y[0].imag(), y[1].real(), y[1].imag(), y[2].real(), y[2].imag(), y[3].real(), y[3].imag());
        text += row;
    }
    return text;
}

std::vector<HistoryFamilyCase> HistoryFamilyCases()
{
    return {
        {"lossless line", kFamilyTransmissionLine, LineCircuit("Line", "T1 2 0 3 0 Z0=50 TD=15N"), "40N", "80N",
         40e-9, 1e-6, {0.0}, 0, 1e6, {}},
        {"lossy line", kFamilyLossyLine, LineCircuit("Lossy line", "T1 2 0 3 0 LEN=1 R=5 L=1U C=400P"), "40N", "80N",
         40e-9, 1e-5, {0, 0, 0, 0, 0, 0}, 4, 1e6, {}},
        {"user-file source", kFamilyUserSource,
         "User source\nVU U 0 USER FILE=wave.csv\nR1 U A 1K\nC1 A 0 100N\n.TRAN 10U {STOP} 0 10U UIC\n"
         ".PRINT TRAN V(U) V(A)\n.END\n",
         "1M", "2M", 1e-3, 1e-3, {0.0, 1.0}, 1, 0.5,
         {{"wave.csv", "T,W\n0,0\n0.3m,1\n0.7m,-0.5\n1.2m,0.8\n1.6m,0\n2m,0.5\n"}}},
        {"WAV-file source", kFamilyWavFileSource,
         "WAV source\nVW U 0 WAV FILE=tone.wav\nR1 U A 1K\nC1 A 0 100N\n.TRAN 10U {STOP} 0 10U UIC\n"
         ".PRINT TRAN V(U) V(A)\n.END\n",
         "5M", "10M", 5e-3, 1e-3, {0.0, 1.0}, 1, 0.5, {{"tone.wav", ToneWav()}}},
        {"Laplace source", kFamilyLaplaceSource,
         "Laplace\nVIN IN 0 SIN(0 1 1K)\nRIN IN 0 1K\nE1 OUT 0 LAPLACE {V(IN)} = {1/(1+S*0.3M)}\nRO OUT 0 1K\n"
         ".TRAN 10U {STOP} 0 10U UIC\n.PRINT TRAN V(OUT)\n.END\n",
         "1M", "2M", 1e-3, 1e-3, {0.0, 0.0}, 0, 1e6, {}},
        {"frequency-table source", kFamilyTable3Source,
         "Table\nVIN IN 0 SIN(0 1 1K)\nRIN IN 0 1K\nE1 OUT 0 FREQ {V(IN)} = MAG DEG\n" + LowPassRows(0.05e-3) +
             "RO OUT 0 1K\n.TRAN 10U {STOP} 0 10U UIC\n.PRINT TRAN V(OUT)\n.END\n",
         "1M", "2M", 1e-3, 1e-3, {0.0, 0.0}, 0, 1e6, {}},
        {"N-port", kFamilyNPort,
         "N-port\nV1 IN 0 PULSE(0 1 0 0.1U 0.1U 7.4U 8U)\nRS IN C 50\nX1 C 0 D 0 N_PORT FILE=tnet.y2p\nRL D 0 2K\n"
         ".TRAN 0.05U {STOP} 0 0.05U UIC\n.PRINT TRAN V(C) V(D)\n.END\n",
         "8U", "16U", 8e-6, 2e-3, {2.0, 0.0, 0.0}, 0, 3.0, {{"tnet.y2p", TNetworkY2p()}}},
    };
}

TEST_F(StateVariablesBatch, EveryFamilyWithAHistoryRecordIsCarriedAcrossTheSplit)
{
    for (const HistoryFamilyCase& c : HistoryFamilyCases()) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : c.files)
            Write(name, bytes);
        ASSERT_EQ(RunSplit(WithStop(c.circuit, c.half), WithStop(c.circuit, c.whole)), kExitOk) << Report();
        const ValueTable first = TableOf("first.TNO");
        const ValueTable second = TableOf("second.TNO");
        const ValueTable single = TableOf("full.TNO");
        ASSERT_FALSE(first.rows.empty());
        ASSERT_FALSE(second.rows.empty());
        for (size_t column = 1; column < first.headers.size(); ++column)
            EXPECT_NEAR(second.rows.front()[column], first.rows.back()[column],
                        1e-6 * std::max(1.0, std::abs(first.rows.back()[column])))
                << first.headers[column];
        ExpectContinues(second, single, c.split, c.tolerance);

        // The same file with a record of the same devices and no past.
        const std::string bytes = ReadBytes(dir / "part.TOP");
        const size_t at = FindHistoryRecord(bytes, c.family, 1);
        ASSERT_NE(at, std::string::npos);
        WriteBytes(dir / "part.TOP", WithRecordBody(bytes, at, c.lost));
        ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"lost.TNO\"\n"), kExitOk) << Report();
        EXPECT_GT(WorstDeviation(TableOf("lost.TNO"), single, c.split).worst, 0.1) << "a lost history goes unnoticed";
    }
}

// The cases of a stepped run in the Leave mode go on one from the other in the run itself, the
// families' pasts with them: the circuits of the table above (the WAV-file source's is the user-file
// source's), each with a resistor of two stepped values that changes nothing (across the ideal
// source, or on a node of its own), run over the first span: the second case is the single run's
// second span, as the continued run of a file is.
TEST_F(StateVariablesBatch, TheCasesOfASteppedLeaveRunCarryThePasts)
{
    for (const HistoryFamilyCase& c : HistoryFamilyCases()) {
        if (c.family == kFamilyWavFileSource)
            continue;
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : c.files)
            Write(name, bytes);
        std::string stepped = WithStop(c.circuit, c.half);
        const char* source = c.family == kFamilyUserSource ? "RSTEP U 0 1K\n.STEP RSTEP LIST 1K 2K\n"
                                                           : "RSTEP 1 0 1K\n.STEP RSTEP LIST 1K 2K\n";
        stepped.insert(stepped.find(".TRAN"), source);
        Write("part.cir", stepped);
        Write("full.cir", WithStop(c.circuit, c.whole));
        ASSERT_EQ(Run("part.cir /T /STATEVAR Leave /NOF \"stepped.TNO\"\nfull.cir /T\n"), kExitOk) << Report();
        const std::vector<ValueTable> cases = ParseTables(testdoubles::ReadText(dir, "stepped.TNO"));
        ASSERT_EQ(cases.size(), 2u);
        ExpectContinues(cases[1], TableOf("full.TNO"), c.split, c.tolerance);
    }
}

// A file whose history record does not fit the circuit is refused, and the run stops with exit
// code 2: the record taken out (with the block's byte count made to agree), a record of another
// version, of another family, of another device count, a record with a count of entries it cannot
// hold or a flag that is neither 0 nor 1, a value in it that is no number, and a file that ends
// inside the record.
TEST_F(StateVariablesBatch, AFileWhoseHistoryRecordDoesNotFitIsRefused)
{
    for (const HistoryFamilyCase& c : HistoryFamilyCases()) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : c.files)
            Write(name, bytes);
        Write("part.cir", WithStop(c.circuit, c.half));
        ASSERT_EQ(Run("part.cir /T /STATEVAR Leave\n"), kExitOk) << Report();
        const std::string bytes = ReadBytes(dir / "part.TOP");
        const size_t at = FindHistoryRecord(bytes, c.family, 1);
        ASSERT_NE(at, std::string::npos);
        const auto count = static_cast<size_t>(IntAt(bytes, at + 12));
        ASSERT_GT(count, 0u);
        std::string removed = bytes;
        removed.erase(at, 16 + count * 8);
        SetIntAt(removed, kFileHeader, static_cast<int32_t>(removed.size() - kFileHeader - 4));
        std::string version = bytes;
        SetIntAt(version, at + 4, 2);
        std::string family = bytes;
        SetIntAt(family, at, c.family == kFamilyLossyLine ? kFamilyTransmissionLine : kFamilyLossyLine);
        std::string devices = bytes;
        SetIntAt(devices, at + 8, 2);
        std::string entries = bytes;
        std::memcpy(entries.data() + at + 16 + c.badAt * 8, &c.bad, sizeof c.bad);
        std::string number = bytes;
        const double nan = std::nan("");
        std::memcpy(number.data() + at + 16 + (count - 1) * 8, &nan, sizeof nan);
        const std::string cut = bytes.substr(0, at + 16 + count * 4);
        const struct {
            const char* what;
            const std::string& bytes;
            const char* message;
        } refused[] = {
            {"the record taken out", removed, "Obsolete state variables file."},
            {"another version", version, "Obsolete state variables file."},
            {"another family", family, "Obsolete state variables file."},
            {"another device count", devices, "Obsolete state variables file."},
            {"a count or a flag the record cannot hold", entries, "Obsolete state variables file."},
            {"a value that is no number", number, "Obsolete state variables file."},
            {"a file that ends inside the record", cut, "Error in loading file"},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.what);
            WriteBytes(dir / "part.TOP", r.bytes);
            std::remove((dir / "refused.TNO").c_str());
            EXPECT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"refused.TNO\"\n"), kExitErrors);
            const std::string report = Report();
            EXPECT_NE(report.find(r.message), std::string::npos) << report;
            EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
        }
    }
}

// The sample-and-holds of data/snh/hold.cir (a schematic: the mode comes from its transient limits)
// split at 1 ms, one period of its 1 kHz sine and two of its clock: SH1 samples every 0.137 ms, so
// the split lies between its instants 7 (0.959 ms) and 8 (1.096 ms); SH2 holds the sine's value at
// the clock's falling corner at 0.7 ms while the clock is low until 1 ms, and tracks from its rise
// there. The continued run holds SH1's sample of 0.959 ms until 1.096 ms (where the split is no
// instant of its clock, as the start of a run is), and samples at the instants of the first run's
// clock (1.096 ms, 1.233 ms ...), where a clock started afresh would sample at 1.137 ms: every
// printed V(SH) is the single run's within 1e-6 V, and V(TR), which follows the sine as the two
// runs' own steps give it, within 1e-5 V. With the held values taken out of the record, SH1 holds
// 0 V until its next instant.
TEST_F(StateVariablesBatch, SampleAndHoldsKeepTheirValueAndTheirClock)
{
    std::string circuit;
    for (char c : ReadBytes(std::string(ONDRIX_TEST_DATA) + "/snh/hold.cir"))
        if (c != '\r')
            circuit += c;
    const std::string limits = "[Transient]\nOperPoint=True\n\n[Limits]\nAnalysis=Transient\nTRange=1m,0\n"
                               "TStep=1u\nNPts=21\n";
    const size_t at = circuit.find(limits);
    ASSERT_NE(at, std::string::npos) << circuit.substr(circuit.size() - 600);
    auto with = [&](const char* range, const char* points, const char* mode) {
        std::string text = circuit;
        text.replace(at, limits.size(),
                     std::string("[Transient]\nOperPoint=False\n\n[Limits]\nAnalysis=Transient\nTRange=") + range +
                         ",0\n" + (mode ? std::string("StateVar=") + mode + "\n" : std::string()) +
                         "TStep=1u\nNPts=" + points + "\n");
        return text;
    };
    Write("hold.cir", with("1m", "21", "Leave"));
    Write("full.cir", with("2m", "41", nullptr));
    ASSERT_EQ(Run("hold.cir /T /NOF \"first.TNO\"\nfull.cir /T\n"), kExitOk) << Report();
    Write("hold.cir", with("1m", "21", "Read"));
    ASSERT_EQ(Run("hold.cir /T /NOF \"second.TNO\"\n"), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(second.rows.size(), 21u);
    const std::vector<double> held = single.Values("V(SH)");
    const std::vector<double> tracked = single.Values("V(TR)");
    const std::vector<double> times = single.Values("T");
    const std::vector<double> sh = second.Values("V(SH)");
    const std::vector<double> tr = second.Values("V(TR)");
    const std::vector<double> own = second.Values("T");
    ASSERT_EQ(sh.size(), 21u);
    ASSERT_EQ(times.size(), 41u);
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_NEAR(own[i] + 1e-3, times[20 + i], 1e-12);
        EXPECT_NEAR(sh[i], held[20 + i], 1e-6) << own[i];
        EXPECT_NEAR(tr[i], tracked[20 + i], 1e-5) << own[i];
    }
    // At the split SH1 holds its sample of 0.959 ms, SH2 its sample of 0.7 ms + 1 ns.
    EXPECT_NEAR(sh.front(), std::sin(2.0 * std::numbers::pi * 1e3 * 7 * 0.137e-3), 1e-6);
    EXPECT_NEAR(tr.front(), std::sin(2.0 * std::numbers::pi * 1e3 * (0.7e-3 + 1e-9)), 1e-4);
    EXPECT_EQ(first.Values("V(SH)").back(), sh.front());

    // Both parts' held values taken out: SH1 holds 0 V until its next instant.
    const std::string bytes = ReadBytes(dir / "hold.TOP");
    const size_t record = FindHistoryRecord(bytes, kFamilySampleAndHold, 2);
    ASSERT_NE(record, std::string::npos);
    ASSERT_EQ(IntAt(bytes, record + 12), 8);
    std::vector<double> body(8);
    std::memcpy(body.data(), bytes.data() + record + 16, 8 * sizeof(double));
    EXPECT_EQ(body[2], 7.0);   // SH1's last instant
    body[0] = body[4] = 0.0;
    WriteBytes(dir / "hold.TOP", WithRecordBody(bytes, record, body));
    ASSERT_EQ(Run("hold.cir /T /NOF \"lost.TNO\"\n"), kExitOk) << Report();
    const std::vector<double> lost = TableOf("lost.TNO").Values("V(SH)");
    ASSERT_GT(lost.size(), 1u);
    EXPECT_NEAR(sh[1], sh.front(), 1e-9);
    EXPECT_EQ(lost[1], 0.0);
}

// Mixed analog and logic circuits split where the logic history decides what comes next. The D/A
// interfaces show their digital nodes as 10 Ω / 100 MΩ sources of 5 V or 0 V into RC loads (1K,
// 10 pF), the A/D interfaces read 1.5 V as the threshold. Each case is run over 0..T1 (leaving its
// state), again from the file over 0..T1, and at once over 0..2·T1; the continued run's printed
// logic states change as the single run's do after T1, each change within one print step (1 ns),
// and its analog columns follow the single run within 1e-3 of their swing (1.6e-4 measured: the
// RC loads behind the interfaces' 10 ps ramps, where the two runs step apart after the split). A
// lost logic state is off by whole states, and by the whole swing of an RC behind it:
//  - a ripple counter of two D flip-flops (clock-to-Q 15 ns) on a 10 MHz STIM clock, split at
//    260 ns: the count is 2 and Q0's rise of the clock edge at 250 ns is still queued (265 ns), as
//    is the change of a 100 ns buffer behind Q1 (280 ns), and the clock is 10 ns into its high half;
//  - a D flip-flop clocked by a 5 MHz sine through an A/D interface, its data from a STIM: at the
//    split (200 ns, one period of the sine, which starts again with the continued run's own time as
//    every analog source does) it holds the 1 it took at the first crossing of 1.5 V (27 ns) while
//    its data is 0 since 100 ns, so only its stored state holds the 1 until the next crossing
//    (227 ns, Q falls at 242 ns);
//  - a two-pin STIM of six steps into an XOR and an AND, split at 150 ns between its 110 ns and
//    190 ns steps: the continued run goes on with the 190 ns step 40 ns after its start, where a
//    restarted pattern would show its first steps again;
//  - a 2-bit ADC of a 5 MHz sine converting every 100 ns (at the rise of its 20 ns STIM pulses, at
//    90 ns, 190 ns ...), and a buffer of its convert input into a D/A interface whose resistances
//    ramp over 40 ns, split at 200 ns: the conversion of 190 ns has its three data outputs due at
//    205 ns and its status fall at 210 ns (four queued changes), and the interface is a quarter
//    into its ramp (V(Y) follows it on to its end at 230 ns), its next ramp starting at 210 ns;
//  - the counter without the analog part (the logic side alone, no analog unknowns).
struct MixedCase {
    const char* name;
    std::string circuit;   // "{STOP}" stands for the stop time
    const char* half;
    const char* whole;
    double split;
    std::vector<std::string> logic;     // printed logic columns
    std::vector<std::string> analog;    // printed analog columns
};

const std::string kLogicInterfaces = std::string(logicinterfaces::kInterfaces) +
    ".MODEL D0 UGATE\n.MODEL D_FF UEFF (TPCLKQLHTY=15NS TPCLKQHLTY=15NS)\n"
    ".MODEL D_LATE UGATE (TPLHTY=100NS TPHLTY=100NS)\n"
    // An I/O model whose D/A interface ramps over 40 ns.
    ".SUBCKT DTOAS D A DPWR DGND\nN1 A DGND DPWR DSLOW DGTLNET=D IO_SLOW\n.ENDS\n"
    ".MODEL DSLOW DINPUT (S0NAME=0 S0TSW=40NS S0RLO=10 S0RHI=100MEG S1NAME=1 S1TSW=40NS S1RLO=100MEG S1RHI=10\n"
    "+ S2NAME=X S2TSW=40NS S2RLO=200 S2RHI=200 S3NAME=Z S3TSW=40NS S3RLO=100MEG S3RHI=100MEG)\n"
    ".MODEL IO_SLOW UIO (DTOA1=DTOAS DTOA2=DTOAS DTOA3=DTOAS DTOA4=DTOAS)\n"
    ".MODEL ADCTIME UADC(TPCSTY=5N TPSDTY=10N TPDSTY=5N)\n";

std::string MixedCircuit(const std::string& title, const std::string& body, const std::string& print)
{
    return title + "\n" + body + kLogicInterfaces + ".TRAN 1NS {STOP} 0 0.5NS UIC\n.PRINT TRAN " + print + "\n.END\n";
}

std::vector<MixedCase> MixedCases()
{
    return {
        {"a counter mid-count with changes queued across the split",
         MixedCircuit("Counter",
                      "U1 STIM(1,1) $G_DPWR $G_DGND CLK IO_STD 0NS 0 REPEAT FOREVER +50NS 1 +50NS 0 ENDREPEAT\n"
                      "U2 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK Q0B Q0 Q0B D_FF IO_STD\n"
                      "U3 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI Q0B Q1B Q1 Q1B D_FF IO_STD\n"
                      "U4 BUF $G_DPWR $G_DGND Q1 QD D_LATE IO_STD\n"
                      "R0 Q0 A0 1K\nC0 A0 0 10P\nR1 QD A1 1K\nC1 A1 0 10P\n",
                      "D(CLK) D(Q0) D(Q1) D(QD) V(A0) V(A1)"),
         "260N", "520N", 260e-9, {"D(CLK)", "D(Q0)", "D(Q1)", "D(QD)"}, {"V(A0)", "V(A1)"}},
        {"a flip-flop's stored state clocked through an A/D interface",
         MixedCircuit("Stored",
                      "V1 IN 0 SIN(0 2 5MEG)\nR1 IN 0 1K\n"
                      "U1 STIM(1,1) $G_DPWR $G_DGND D IO_STD 0NS 1 100NS 0 300NS 1\n"
                      "U2 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI IN D Q QB D_FF IO_STD\n"
                      "RQ Q AQ 1K\nCQ AQ 0 10P\n",
                      "D(IN) D(D) D(Q) V(AQ) V(IN)"),
         "200N", "400N", 200e-9, {"D(IN)", "D(D)", "D(Q)"}, {"V(AQ)", "V(IN)"}},
        {"a stimulus mid-pattern",
         MixedCircuit("Pattern",
                      "U1 STIM(2,11) $G_DPWR $G_DGND A B IO_STD 0NS 00 30NS 01 70NS 11 110NS 10 190NS 00 230NS 11\n"
                      "U2 XOR $G_DPWR $G_DGND A B X D0 IO_STD\nU3 AND(2) $G_DPWR $G_DGND A B Y D0 IO_STD\n"
                      "RX X AX 1K\nCX AX 0 10P\nRY Y AY 1K\nCY AY 0 10P\n",
                      "D(A) D(B) D(X) D(Y) V(AX) V(AY)"),
         "150N", "300N", 150e-9, {"D(A)", "D(B)", "D(X)", "D(Y)"}, {"V(AX)", "V(AY)"}},
        {"a D/A interface mid-ramp and an ADC mid-conversion",
         MixedCircuit("Ramp",
                      "V1 IN 0 SIN(1 1 5MEG)\nRIN IN 0 1K\nVREF REF 0 DC 2\n"
                      "U0 STIM(1,1) $G_DPWR $G_DGND CNV IO_STD 0NS 0 +10NS 0 REPEAT FOREVER +80NS 1 +20NS 0 ENDREPEAT\n"
                      "U1 ADC(2) $G_DPWR $G_DGND IN REF 0 CNV STAT OVR B1 B0 ADCTIME IO_STD\n"
                      "U2 BUF $G_DPWR $G_DGND CNV Y D0 IO_SLOW\nRY Y AY 1K\nCY AY 0 10P\n",
                      "D(CNV) D(STAT) D(B1) D(B0) V(Y) V(AY)"),
         "200N", "400N", 200e-9, {"D(CNV)", "D(STAT)", "D(B1)", "D(B0)"}, {"V(Y)", "V(AY)"}},
        {"a circuit of logic parts alone",
         "Logic alone\nU1 STIM(1,1) $G_DPWR $G_DGND CLK IO_STD 0NS 0 REPEAT FOREVER +50NS 1 +50NS 0 ENDREPEAT\n"
         "U2 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK Q0B Q0 Q0B D_FF IO_STD\n"
         "U3 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI Q0B Q1B Q1 Q1B D_FF IO_STD\n"
         "U4 BUF $G_DPWR $G_DGND Q1 QD D_LATE IO_STD\n"
         ".MODEL D_FF UEFF (TPCLKQLHTY=15NS TPCLKQHLTY=15NS)\n.MODEL D_LATE UGATE (TPLHTY=100NS TPHLTY=100NS)\n"
         ".MODEL IO_STD UIO\n.TRAN 1NS {STOP} 0 0.5NS UIC\n.PRINT TRAN D(CLK) D(Q0) D(Q1) D(QD)\n.END\n",
         "260N", "520N", 260e-9, {"D(CLK)", "D(Q0)", "D(Q1)", "D(QD)"}, {}},
    };
}

// The changes of a printed logic column from the row at time from to the row at time to, the times
// (in ns) shifted by offset. A change between two print times shows on the later row; one at a print
// time shows on that row or the next (the change lands on the nearest time unit of its run, a
// fraction of Tmax · 1e-9, which differs between the runs), so times are compared to 1 ns.
std::vector<std::pair<double, char>> LogicChanges(const ValueTable& table, const std::string& column, double from,
                                                  double to, double offset)
{
    const std::vector<double> times = table.Values("T");
    const std::vector<std::string> cells = table.Texts(column);
    std::vector<std::pair<double, char>> changes;
    for (size_t i = 0; i < cells.size() && i < times.size(); ++i) {
        if (times[i] < from - 1e-13 || times[i] > to + 1e-13)
            continue;
        const char letter = digitalcolumns::Letter(cells[i]);
        if (changes.empty() || changes.back().second != letter)
            changes.emplace_back((times[i] + offset) * 1e9, letter);
    }
    return changes;
}

// The continued run's logic columns against the single run's after the split: the differences.
std::string LogicMismatches(const ValueTable& continued, const ValueTable& single, double split,
                            const std::vector<std::string>& columns)
{
    std::string mismatches;
    const std::vector<double> times = continued.Values("T");
    const double end = times.empty() ? 0.0 : times.back();
    for (const std::string& column : columns) {
        const auto a = LogicChanges(continued, column, 0.0, end, split);
        const auto b = LogicChanges(single, column, split, split + end, 0.0);
        bool same = a.size() == b.size();
        for (size_t i = 0; same && i < a.size(); ++i)
            same = a[i].second == b[i].second && std::abs(a[i].first - b[i].first) <= 1.0 + 1e-6;
        if (same)
            continue;
        mismatches += column + ":";
        for (const auto& [time, letter] : a)
            mismatches += " " + std::to_string(std::lround(time)) + letter;
        mismatches += " against";
        for (const auto& [time, letter] : b)
            mismatches += " " + std::to_string(std::lround(time)) + letter;
        mismatches += "\n";
    }
    return mismatches;
}

TEST_F(StateVariablesBatch, TheLogicStateIsCarriedAcrossTheSplit)
{
    for (const MixedCase& c : MixedCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunSplit(WithStop(c.circuit, c.half), WithStop(c.circuit, c.whole)), kExitOk) << Report();
        const ValueTable first = TableOf("first.TNO");
        const ValueTable second = TableOf("second.TNO");
        const ValueTable single = TableOf("full.TNO");
        ASSERT_FALSE(second.rows.empty());
        EXPECT_EQ(LogicMismatches(second, single, c.split, c.logic), "");
        // The logic side is not at rest: the continued run changes some column; its first row is
        // where the first run ended.
        bool changes = false;
        for (const std::string& column : c.logic) {
            const std::vector<std::string> states = second.Texts(column);
            changes = changes || std::find_if(states.begin(), states.end(), [&](const std::string& s) {
                                     return s != states.front();
                                 }) != states.end();
            EXPECT_EQ(second.Texts(column).front(), first.Texts(column).back()) << column;
        }
        EXPECT_TRUE(changes);
        ValueTable analog;
        ValueTable reference;
        for (const ValueTable* table : {&second, &single}) {
            ValueTable& into = table == &second ? analog : reference;
            const std::vector<double> times = table->Values("T");
            into.rows.assign(times.size(), {});
            for (size_t i = 0; i < times.size(); ++i)
                into.rows[i].push_back(times[i]);
            for (const std::string& column : c.analog) {
                const std::vector<double> values = table->Values(column);
                for (size_t i = 0; i < times.size() && i < values.size(); ++i)
                    into.rows[i].push_back(values[i]);
            }
        }
        ExpectContinues(analog, reference, c.split, 1e-3);
    }
}

// The timing violations a logic run reports, as "title at t=<ps>|measured" lines, the times of the
// report from the run's start plus shift (seconds), those before from left out.
std::vector<std::string> Violations(const std::string& report, double shift, double from)
{
    std::vector<std::string> found;
    for (size_t at = report.find("\nDigital Warning\n"); at != std::string::npos;
         at = report.find("\nDigital Warning\n", at + 1)) {
        std::istringstream block(report.substr(at + 17, report.find("\n\n", at + 17) - at - 17));
        std::string line;
        std::string title;
        std::string measured;
        double time = 0.0;
        while (std::getline(block, line)) {
            const size_t t = line.find(" at t=");
            if (t != std::string::npos && title.empty()) {
                title = line.substr(0, t);
                time = std::stod(line.substr(t + 6)) + shift;
            } else if (line.find("easured") != std::string::npos) {
                measured += line;
            }
        }
        if (!title.empty() && time > from + 1e-15)
            found.push_back(title + " at t=" + std::to_string(std::lround(time * 1e12)) + "|" + measured);
    }
    return found;
}

// The logic parts that keep a timing history go on with it: two D flip-flops on one clock (setup
// 5 ns, hold 3 ns, clock high 4 ns at least), split at 10 ns between the clock's rise at 9 ns and
// their data's changes: U2's D changes at 11 ns (a hold violation against the rise at 9 ns), the
// clock falls at 12 ns (both too short high, 3 ns) and rises at 14 ns (U2's setup from 11 ns, U3's
// from its E change at 9.5 ns, 4.5 ns); a CONSTRAINT's SETUP_HOLD and WIDTH clauses, split between
// the clock's rise at 8 ns and D's fall at 11 ns (hold 4 ns required) and the clock's fall at 12 ns
// (high 8 ns required). The continued run reports every violation the single run reports after
// the split, at the same time (its own plus 10 ns) and with the same measure. With the history of
// the table's timing record taken back to a fresh run's, the hold against the rise before the
// split is not seen and the widths are measured from the continued run's start.
struct TimingCase {
    const char* name;
    std::string circuit;
    size_t entries;   // the timing record's entries at the end of the file
    std::vector<int> kinds;
};

std::vector<TimingCase> TimingCases()
{
    const std::string models = ".MODEL IO_STD UIO\n.TRAN 0.1NS {STOP} 0 0.1NS UIC\n.PRINT TRAN D(C) D(Q2) D(Q3)\n.END\n";
    // Per flip-flop: clock rise, fall (times), last active edge (a time or none), preset and clear
    // fall and release (times), the levels seen on preset, clear and clock, then per data pin its
    // level seen and the time of its last change.
    const std::vector<int> flipFlop = {1, 1, 2, 1, 1, 1, 1, 0, 0, 0, 0, 1};
    std::vector<int> twoFlipFlops = flipFlop;
    twoFlipFlops.insert(twoFlipFlops.end(), flipFlop.begin(), flipFlop.end());
    // The clauses: the count, the clock's level and time, per data pin its level and two times;
    // the WIDTH clause's count, level and its two times (0: none); the pins' level, time, code.
    const std::vector<int> constraint = {0, 0, 2, 0, 2, 2, 0, 0, 3, 3, 0, 2, 0, 0, 2, 0};
    return {
        {"flip-flops",
         "Flip-flops\nU1 STIM(1,1) $G_DPWR $G_DGND C IO_STD 0NS 0 9NS 1 12NS 0 14NS 1 18NS 0\n"
         "U4 STIM(1,1) $G_DPWR $G_DGND D IO_STD 0NS 0 11NS 1\nU5 STIM(1,1) $G_DPWR $G_DGND E IO_STD 0NS 0 9.5NS 1\n"
         "U2 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI C D Q2 Q2B DS IO_STD\n"
         "U3 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI C E Q3 Q3B DS IO_STD\n"
         ".MODEL DS UEFF (TPCLKQLHTY=1NS TPCLKQHLTY=1NS TSUDCLKTY=5NS THDCLKTY=3NS TWCLKHTY=4NS)\n" + models,
         24, twoFlipFlops},
        {"a CONSTRAINT",
         "Constraint\nU1 STIM(2,11) $G_DPWR $G_DGND C D IO_STD 0NS 00 7NS 01 8NS 11 11NS 10 12NS 00 14NS 01 16NS 11\n"
         "U2 CONSTRAINT(2) $G_DPWR $G_DGND C D IO_STD\n"
         "+ SETUP_HOLD: CLOCK LH = C DATA(1) = D SETUPTIME = 5NS HOLDTIME = 4NS\n+ WIDTH: NODE = C MIN_HI = 8NS\n"
         "U3 BUF $G_DPWR $G_DGND C Q2 D0 IO_STD\nU4 BUF $G_DPWR $G_DGND D Q3 D0 IO_STD\n"
         ".MODEL D0 UGATE (TPLHTY=1NS TPHLTY=1NS)\n" + models,
         constraint.size(), constraint},
    };
}

TEST_F(StateVariablesBatch, TimingChecksGoOnAcrossTheSplit)
{
    constexpr double kSplit = 10e-9;
    constexpr size_t kEntryBytes = 24;
    for (const TimingCase& c : TimingCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunSplit(WithStop(c.circuit, "10NS"), WithStop(c.circuit, "20NS")), kExitOk) << Report();
        const std::vector<std::string> single = Violations(testdoubles::ReadText(dir, "full.TNO"), 0.0, kSplit);
        const std::vector<std::string> continued = Violations(testdoubles::ReadText(dir, "second.TNO"), kSplit, 0.0);
        ASSERT_GE(single.size(), 3u) << testdoubles::ReadText(dir, "full.TNO");
        EXPECT_EQ(continued, single) << testdoubles::ReadText(dir, "second.TNO");
        EXPECT_EQ(LogicMismatches(TableOf("second.TNO"), TableOf("full.TNO"), kSplit, {"D(Q2)", "D(Q3)"}), "");

        // The timing record: the last entries of the file's table, each of three int32 values (what
        // the entry holds, a level as it is, 1 for none) and a double (a time from the run's end).
        const std::string bytes = ReadBytes(dir / "part.TOP");
        ASSERT_GT(bytes.size(), c.entries * kEntryBytes);
        const size_t table = bytes.size() - c.entries * kEntryBytes;
        for (size_t i = 0; i < c.entries; ++i) {
            EXPECT_EQ(IntAt(bytes, table + i * kEntryBytes), c.kinds[i]) << "entry " << i;
        }
        const auto number = [&](size_t i) {
            double value = 0.0;
            std::memcpy(&value, bytes.data() + table + i * kEntryBytes + 12, sizeof value);
            return value;
        };
        // Times before the end: the flip-flops' clock rose 1 ns before it, U3's E changed 0.5 ns
        // before it; the CONSTRAINT's clock rose 2 ns before it, as its WIDTH clause saw (D's first
        // change, at 7 ns, was the first level the clause saw: no change).
        const bool flipFlops = c.kinds[0] == 1;
        const double clock = number(flipFlops ? 0 : 2);
        const double other = number(flipFlops ? 23 : 8);
        EXPECT_LT(clock, 0.0);
        EXPECT_NEAR(other / clock, flipFlops ? 0.5 : 1.0, 1e-9);

        // The history of a fresh run: times at the continued run's start, none where there may be
        // none, the levels not seen yet.
        std::string fresh = bytes;
        for (size_t i = 0; i < c.entries; ++i) {
            const size_t at = table + i * kEntryBytes;
            const double zero = 0.0;
            std::memcpy(fresh.data() + at + 12, &zero, sizeof zero);
            if (c.kinds[i] == 0 && flipFlops) {
                SetIntAt(fresh, at + 4, -1);
            }
            if (c.kinds[i] >= 2) {
                SetIntAt(fresh, at + 8, 1);
            }
        }
        WriteBytes(dir / "part.TOP", fresh);
        ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"lost.TNO\"\n"), kExitOk) << Report();
        EXPECT_NE(Violations(testdoubles::ReadText(dir, "lost.TNO"), kSplit, 0.0), single);

        std::string kind = bytes;
        SetIntAt(kind, table, 3);
        std::string later = bytes;
        const double ahead = 5.0;
        std::memcpy(later.data() + table + 12, &ahead, sizeof ahead);
        std::string none = bytes;
        SetIntAt(none, table + 8, 1);
        const struct {
            const char* what;
            std::string bytes;
            const char* message;
        } refused[] = {
            {"an entry of another kind", kind, "Obsolete state variables file."},
            {"a time after the run's end", later, "Obsolete state variables file."},
            {"none for a time of the history", none, "Obsolete state variables file."},
            {"a file that ends inside the record", bytes.substr(0, bytes.size() - 30), "Error in loading file"},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.what);
            WriteBytes(dir / "part.TOP", r.bytes);
            EXPECT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"refused.TNO\"\n"), kExitErrors);
            const std::string report = Report();
            EXPECT_NE(report.find(r.message), std::string::npos) << report;
            EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
        }
    }
}

// A PINDLY's input changes: YB follows B after 4 ns when A changed within the last 5 ns, else after
// 1 ns. A rises at 3 ns (the first levels the part sees are no change) and falls at 8 ns, before
// the split at 10 ns, and B rises at 11 ns: the single run's YB rises at 15 ns, and so does the
// continued run's, whose file holds A's change 2 ns before its end; with the pins' change times
// taken out, YB rises at 12 ns.
TEST_F(StateVariablesBatch, PinDelaysSeeTheChangesBeforeTheSplit)
{
    const std::string circuit =
        "Pin delays\nU1 STIM(2,11) $G_DPWR $G_DGND A B IO_STD 0NS 00 3NS 10 8NS 00 11NS 01\n"
        "U2 PINDLY(2,0,0) $G_DPWR $G_DGND A B YA YB IO_STD\n+ PINDLY:\n+   YA = { DELAY(1NS,1NS,1NS) }\n"
        "+   YB = { CASE( CHANGED(A,5NS), DELAY(4NS,4NS,-1), DELAY(1NS,1NS,-1) ) }\n"
        ".MODEL IO_STD UIO\n.TRAN 0.1NS {STOP} 0 0.1NS UIC\n.PRINT TRAN D(A) D(B) D(YA) D(YB)\n.END\n";
    constexpr double kSplit = 10e-9;
    ASSERT_EQ(RunSplit(WithStop(circuit, "10NS"), WithStop(circuit, "20NS")), kExitOk) << Report();
    const ValueTable single = TableOf("full.TNO");
    EXPECT_EQ(LogicMismatches(TableOf("second.TNO"), single, kSplit, {"D(YA)", "D(YB)"}), "");
    // The single run's YB: 1 from 15 ns.
    const std::vector<double> times = single.Values("T");
    const std::vector<std::string> yb = single.Texts("D(YB)");
    for (size_t i = 0; i < times.size() && i < yb.size(); ++i) {
        if (times[i] > 11.05e-9 && times[i] < 14.95e-9) {
            EXPECT_NE(digitalcolumns::Letter(yb[i]), '1') << "at " << times[i];
        }
        if (times[i] > 15.05e-9) {
            EXPECT_EQ(digitalcolumns::Letter(yb[i]), '1') << "at " << times[i];
        }
    }

    // The pins' records, the last entries of the file's table: per pin the level seen, the time of
    // its last change (or none) and that change's code.
    constexpr size_t kEntryBytes = 24;
    const std::string bytes = ReadBytes(dir / "part.TOP");
    const size_t table = bytes.size() - 6 * kEntryBytes;
    std::string lost = bytes;
    for (size_t pin = 0; pin < 2; ++pin) {
        EXPECT_EQ(IntAt(bytes, table + (3 * pin + 1) * kEntryBytes), 2) << "pin " << pin;
        SetIntAt(lost, table + (3 * pin + 1) * kEntryBytes + 8, 1);
    }
    double since = 0.0;
    std::memcpy(&since, bytes.data() + table + kEntryBytes + 12, sizeof since);
    EXPECT_LT(since, 0.0);   // A changed before the end
    WriteBytes(dir / "part.TOP", lost);
    ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"lost.TNO\"\n"), kExitOk) << Report();
    EXPECT_NE(LogicMismatches(TableOf("lost.TNO"), single, kSplit, {"D(YB)"}), "");
}

// Worst-case timing: a buffer whose change lands between 3 ns and 5 ns after its input's: A rises
// at 1 ns (Y: R at 4 ns, 1 at 6 ns) and falls at 7 ns (Y: F at 10 ns, 0 at 12 ns). The split at
// 8 ns lies before that window opens; A goes unknown at 9 ns, which starts X no later than the
// window its fall opened (10 ns, not 9 ns + 3 ns or the final 12 ns). The file holds the start of
// every output's window ahead of the run's end: the continued run shows the single run's changes
// (within a print step of 0.1 ns); with the windows taken out it shows X only from 12 ns. A window
// that opened before the end counts as none, and a window of a time before the end is refused.
TEST_F(StateVariablesBatch, WorstCaseWindowsGoOnAcrossTheSplit)
{
    const std::string circuit =
        "Worst\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 1NS 1 7NS 0 9NS X\n"
        "U2 BUF $G_DPWR $G_DGND A Y D0 IO_STD MNTYMXDLY=4\n"
        ".MODEL D0 UGATE (TPLHMN=3NS TPLHTY=4NS TPLHMX=5NS TPHLMN=3NS TPHLTY=4NS TPHLMX=5NS)\n"
        ".MODEL IO_STD UIO\n.TRAN 0.1NS {STOP} 0 0.1NS UIC\n.PRINT TRAN D(A) D(Y)\n.END\n";
    constexpr double kSplit = 8e-9;
    ASSERT_EQ(RunSplit(WithStop(circuit, "8NS"), WithStop(circuit, "15NS")), kExitOk) << Report();
    const ValueTable single = TableOf("full.TNO");
    EXPECT_EQ(LogicMismatches(TableOf("second.TNO"), single, kSplit, {"D(A)", "D(Y)"}), "");

    // The windows: the last entries of the file's table (what the entry holds: 4, 1 for none, the
    // start from the run's end); the buffer's opens 2 ns after the end.
    constexpr size_t kEntryBytes = 24;
    const std::string bytes = ReadBytes(dir / "part.TOP");
    size_t windows = 0;
    while ((windows + 1) * kEntryBytes < bytes.size() && IntAt(bytes, bytes.size() - (windows + 1) * kEntryBytes) == 4)
        ++windows;
    ASSERT_GE(windows, 2u);
    const size_t table = bytes.size() - windows * kEntryBytes;
    size_t ahead = 0;
    for (size_t i = 0; i < windows; ++i) {
        if (IntAt(bytes, table + i * kEntryBytes + 8) == 0) {
            ++ahead;
        }
    }
    EXPECT_EQ(ahead, 1u);

    std::string lost = bytes;
    for (size_t i = 0; i < windows; ++i) {
        SetIntAt(lost, table + i * kEntryBytes + 8, 1);
    }
    WriteBytes(dir / "part.TOP", lost);
    ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"lost.TNO\"\n"), kExitOk) << Report();
    EXPECT_NE(LogicMismatches(TableOf("lost.TNO"), single, kSplit, {"D(Y)"}), "");

    std::string before = bytes;
    const double earlier = -5.0;
    for (size_t i = 0; i < windows; ++i) {
        if (IntAt(bytes, table + i * kEntryBytes + 8) == 0) {
            std::memcpy(before.data() + table + i * kEntryBytes + 12, &earlier, sizeof earlier);
        }
    }
    WriteBytes(dir / "part.TOP", before);
    EXPECT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"refused.TNO\"\n"), kExitErrors);
    const std::string report = Report();
    EXPECT_NE(report.find("Obsolete state variables file."), std::string::npos) << report;
}

// Changes just after the split that land a unit of the run's time apart: the worst-case buffer
// above, its input going unknown at 9.8 ns and to 1 at 12 ns, split at 9.5 ns and printed every
// 0.01 ns. The buffer's change at 12 ns (the end of the window its input's fall at 7 ns opened)
// comes from the file's queue, the stimulus's 1 from its pattern, one unit later in the continued
// run's time: the later one's breakpoint is merged onto the earlier one's, and the point there
// takes both (the stimulus's 1 used to wait for the next point, two print steps late). Every change
// of the continued run lies within one print step of the single run's.
TEST_F(StateVariablesBatch, ChangesMergedOntoOnePointGoOnAcrossTheSplit)
{
    const std::string circuit =
        "Worst\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 1NS 1 7NS 0 9.8NS X 12NS 1\n"
        "U2 BUF $G_DPWR $G_DGND A Y D0 IO_STD MNTYMXDLY=4\n"
        ".MODEL D0 UGATE (TPLHMN=3NS TPLHTY=4NS TPLHMX=5NS TPHLMN=3NS TPHLTY=4NS TPHLMX=5NS)\n"
        ".MODEL IO_STD UIO\n.TRAN 0.01NS {STOP} 0 0.01NS UIC\n.PRINT TRAN D(A) D(Y)\n.END\n";
    constexpr double kSplit = 9.5e-9;
    ASSERT_EQ(RunSplit(WithStop(circuit, "9.5NS"), WithStop(circuit, "20NS")), kExitOk) << Report();
    const ValueTable single = TableOf("full.TNO");
    const ValueTable second = TableOf("second.TNO");
    const std::vector<double> times = second.Values("T");
    ASSERT_FALSE(times.empty());
    for (const char* column : {"D(A)", "D(Y)"}) {
        SCOPED_TRACE(column);
        const auto continued = LogicChanges(second, column, 0.0, times.back(), kSplit);
        const auto whole = LogicChanges(single, column, kSplit, kSplit + times.back(), 0.0);
        ASSERT_EQ(continued.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(continued[i].second, whole[i].second) << whole[i].first;
            EXPECT_NEAR(continued[i].first, whole[i].first, 0.01 + 1e-6) << whole[i].second;
        }
    }
    // After the split A goes unknown at 9.8 ns and to 1 at 12 ns.
    const auto a = LogicChanges(single, "D(A)", kSplit, 20e-9, 0.0);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_NEAR(a[1].first, 9.8, 0.011);
    EXPECT_EQ(a[1].second, 'X');
    EXPECT_NEAR(a[2].first, 12.0, 0.011);
    EXPECT_EQ(a[2].second, '1');
}

// The logic sections of the counter's file, each taken away in turn, change what the continued run
// prints. From the file's end: the source table (the clock's output entry, then the three records
// of each of the two D/A interfaces: 7 × 24 bytes), the time unit and the time (16 bytes), the P
// queued changes of 18 bytes (Q0 and Q0B of the clock edge at 250 ns, due at 265 ns, and the
// buffer's QD, due at 280 ns), the 64 bytes of integration data and the first step, and before
// them the five 16-bit arrays: the 7 logic nodes (CLK, Q0, Q0B, Q1, Q1B, QD, $D_HI) and the 7
// outputs (the clock, two of each flip-flop, the buffer, the source of $D_HI), each array with its
// entry 0. The D/A interface caught in its ramp by the split of the ADC case goes on with it: the
// end of its ramp taken away, V(Y) jumps by 1.7 % of its swing.
TEST_F(StateVariablesBatch, EachLogicSectionOfTheFileDecidesTheContinuedRun)
{
    const MixedCase c = MixedCases()[0];
    ASSERT_EQ(RunSplit(WithStop(c.circuit, c.half), WithStop(c.circuit, c.whole)), kExitOk) << Report();
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(LogicMismatches(TableOf("second.TNO"), single, c.split, c.logic), "");
    const std::string file = ReadBytes(dir / "part.TOP");
    constexpr size_t kHeader = 24;
    constexpr size_t kTable = 7 * 24;
    constexpr size_t kArrays = 3 * 8 * 2 + 2 * 8 * 2;
    int32_t pending = 0;
    ASSERT_GT(file.size(), kHeader + 8 + kTable + 16 + 3 * 18 + 72 + kArrays);
    std::memcpy(&pending, file.data() + kHeader + 4, sizeof pending);
    ASSERT_EQ(pending, 3);
    const size_t times = file.size() - kTable - 16;
    const size_t events = times - 3 * 18;
    const size_t arrays = events - 72 - kArrays;
    double unit = 0.0;
    double time = 0.0;
    double pattern = 0.0;
    std::memcpy(&unit, file.data() + times, sizeof unit);
    std::memcpy(&time, file.data() + times + 8, sizeof time);
    std::memcpy(&pattern, file.data() + times + 16 + 12, sizeof pattern);
    EXPECT_DOUBLE_EQ(unit, 260e-9 * 1e-9);
    EXPECT_DOUBLE_EQ(time, 260e-9);
    EXPECT_DOUBLE_EQ(pattern, 260e-9);
    // The first queued change: 5 ns after the split (in units of the run), on the Q0 output.
    int32_t first[4] = {};
    std::memcpy(first, file.data() + events, sizeof first);
    EXPECT_NEAR(first[0] * unit, 5e-9, unit);

    struct Lost {
        const char* what;
        std::string bytes;
    };
    std::string words = file;
    words.replace(arrays, kArrays, std::string(kArrays, '\0'));
    std::string queue = file;
    queue.erase(events, 3 * 18);
    const int32_t none = 0;
    const auto count = static_cast<int32_t>(queue.size() - kHeader - 4);
    std::memcpy(queue.data() + kHeader, &count, sizeof count);
    std::memcpy(queue.data() + kHeader + 4, &none, sizeof none);
    std::string stimulus = file;
    stimulus.replace(times + 16 + 12, 8, std::string(8, '\0'));
    const Lost cases[] = {
        {"the node and output words", words},
        {"the queued changes", queue},
        {"the clock's pattern time", stimulus},
    };
    for (const Lost& lost : cases) {
        SCOPED_TRACE(lost.what);
        WriteBytes(dir / "part.TOP", lost.bytes);
        ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"zeroed.TNO\"\n"), kExitOk) << Report();
        EXPECT_NE(LogicMismatches(TableOf("zeroed.TNO"), single, c.split, c.logic), "") << "a lost logic state goes unnoticed";
    }

    // The D/A interface's ramp: the end of the last record (its ramp's end, relative to the split,
    // 30 ns in units of the run) zeroed, the interface stands at its new resistances at once.
    const MixedCase ramp = MixedCases()[3];
    ASSERT_EQ(RunSplit(WithStop(ramp.circuit, ramp.half), WithStop(ramp.circuit, ramp.whole)), kExitOk) << Report();
    std::string ramped = ReadBytes(dir / "part.TOP");
    int32_t end = 0;
    std::memcpy(&end, ramped.data() + ramped.size() - 4, sizeof end);
    EXPECT_NEAR(end * 200e-9 * 1e-9, 30e-9, 1e-15);
    ramped.replace(ramped.size() - 4, 4, std::string(4, '\0'));
    WriteBytes(dir / "part.TOP", ramped);
    ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"zeroed.TNO\"\n"), kExitOk) << Report();
    const ValueTable zeroed = TableOf("zeroed.TNO");
    const ValueTable full = TableOf("full.TNO");
    EXPECT_GT(WorstDeviation(zeroed, full, ramp.split).worst, 1e-2);
}

// Where the history record of the family with the given device and value counts stands in a file
// of a circuit with logic (the record is followed by the logic sections, so it is found by its
// header alone); npos when there is none or more than one.
size_t FindRecordByHeader(const std::string& bytes, int family, int32_t devices, int32_t count)
{
    size_t found = std::string::npos;
    for (size_t at = kFileHeader + 8; at + 16 + static_cast<size_t>(count) * 8 <= bytes.size(); ++at) {
        if (IntAt(bytes, at) != family || IntAt(bytes, at + 4) != 1 || IntAt(bytes, at + 8) != devices ||
            IntAt(bytes, at + 12) != count)
            continue;
        if (found != std::string::npos)
            return std::string::npos;
        found = at;
    }
    return found;
}

// A 2-bit DAC (2 V reference, so a half step is 0.25 V) whose code steps 00, 11, 01, 10 at 0, 20,
// 60 and 100 ns and ramps over TSW = 30 ns, into 1 kΩ and 10 pF. The split at 70 ns lies a third
// into the ramp from 1.5 V (11) down to 0.5 V (01): the file holds the code, the level the ramp
// started from and its start, 10 ns before the split. The continued run finishes the ramp at 90 ns
// (a breakpoint, as in the single run) and V(OUT), a straight line between the breakpoints, is the
// single run's at every printed row to the printed digits (1e-6 V); V(A), which the
// two runs integrate with their own steps, within 1e-3 of its swing. With the ramp's start taken
// as the split (a DAC that only now begins to ramp from where it stands), V(OUT) is 0.11 V above
// the single run's 10 ns on; with the last code at once, it has jumped to 0.5 V, 0.33 V below.
TEST_F(StateVariablesBatch, ADacGoesOnWithTheRampTheSplitCaught)
{
    const std::string circuit =
        "Dac ramp\nVREF REF 0 DC 2\n"
        "U1 STIM(2,11) $G_DPWR $G_DGND B1 B0 IO_STD 0NS 00 20NS 11 60NS 01 100NS 10\n"
        "U2 DAC(2) $G_DPWR $G_DGND OUT REF 0 B1 B0 DACTIME IO_STD\nRL OUT A 1K\nCA A 0 10P\n"
        ".MODEL DACTIME UDAC(TSWTY=30N)\n.MODEL IO_STD UIO\n.TRAN 1NS {STOP} 0 0.5NS UIC\n.PRINT TRAN V(OUT) V(A)\n"
        ".END\n";
    ASSERT_EQ(RunSplit(WithStop(circuit, "70N"), WithStop(circuit, "140N")), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(second.rows.size(), 71u);
    EXPECT_NEAR(first.rows.back()[1], 1.5 - 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(second.rows.front()[1], first.rows.back()[1], 1e-6);
    for (const auto& row : second.rows) {
        const auto match = std::find_if(single.rows.begin(), single.rows.end(),
                                        [&](const std::vector<double>& s) { return std::abs(s[0] - (row[0] + 70e-9)) < 1e-12; });
        ASSERT_NE(match, single.rows.end()) << row[0];
        EXPECT_NEAR(row[1], (*match)[1], 1e-6) << row[0];
    }
    // The ramp ends at 90 ns (20 ns into the continued run), and the next code's ramp starts at 100 ns.
    EXPECT_NEAR(second.Values("V(OUT)")[20], 0.5, 1e-6);
    EXPECT_NEAR(second.Values("V(OUT)")[30], 0.5, 1e-6);
    EXPECT_NEAR(second.rows.back()[1], 1.0, 1e-6);
    ExpectContinues(second, single, 70e-9, 1e-3);

    const std::string bytes = ReadBytes(dir / "part.TOP");
    const size_t at = FindRecordByHeader(bytes, kFamilyDac, 1, 3);
    ASSERT_NE(at, std::string::npos);
    double record[3] = {};
    std::memcpy(record, bytes.data() + at + 16, sizeof record);
    EXPECT_EQ(record[0], 2.0);
    EXPECT_EQ(record[1], 6.0);
    EXPECT_NEAR(record[2], -10e-9, 1e-15);

    const auto withRecord = [&](const std::vector<double>& body) {
        std::string out = bytes;
        std::string values(body.size() * sizeof(double), '\0');
        if (!body.empty())
            std::memcpy(values.data(), body.data(), values.size());
        out.replace(at + 16, 3 * 8, values);
        SetIntAt(out, at + 12, static_cast<int32_t>(body.size()));
        SetIntAt(out, kFileHeader, static_cast<int32_t>(out.size() - kFileHeader - 4));
        return out;
    };
    const struct {
        const char* what;
        std::vector<double> record;
        double offset;   // the continued run's V(OUT) 10 ns on (80 ns) against the single run's
    } lost[] = {
        {"the ramp starting only at the split", {2.0, 4.0 + 2.0 / 3.0, 0.0}, 1.0 / 9.0},
        {"the last code at once", {2.0, 2.0, -10e-9}, -1.0 / 3.0},
    };
    const double singleAt80 = single.Values("V(OUT)")[80];
    for (const auto& l : lost) {
        SCOPED_TRACE(l.what);
        WriteBytes(dir / "part.TOP", withRecord(l.record));
        ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"lost.TNO\"\n"), kExitOk) << Report();
        const ValueTable changed = TableOf("lost.TNO");
        ASSERT_EQ(changed.rows.size(), 71u);
        EXPECT_NEAR(changed.Values("V(OUT)")[10] - singleAt80, l.offset, 1e-6);
    }

    const double nan = std::nan("");
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"the record emptied", withRecord({}), "Obsolete state variables file."},
        {"a code beyond the DAC's bits", withRecord({7.0, 6.0, -10e-9}), "Obsolete state variables file."},
        {"a code between half steps", withRecord({2.5, 6.0, -10e-9}), "Obsolete state variables file."},
        {"a ramp's start after the run's end", withRecord({2.0, 6.0, 10e-9}), "Obsolete state variables file."},
        {"a level that is no number", withRecord({2.0, nan, -10e-9}), "Obsolete state variables file."},
        {"a short record", withRecord({2.0, 6.0}), "Obsolete state variables file."},
        {"a file that ends inside the record", bytes.substr(0, at + 16 + 12), "Error in loading file"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        WriteBytes(dir / "part.TOP", r.bytes);
        std::remove((dir / "refused.TNO").c_str());
        EXPECT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"refused.TNO\"\n"), kExitErrors);
        const std::string report = Report();
        EXPECT_NE(report.find(r.message), std::string::npos) << report;
        EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
    }
}

std::string TriggerCircuit()
{
    return "Trigger\nV1 IN 0 SIN(0 1 5K)\nRIN IN 0 1K\nV2 W 0 PWL TRIGGER={V(IN)>-0.5} (0 0) (100U 1)\n"
           "R1 W OUT 1K\nC1 OUT 0 10N\n.TRAN 1U {STOP} 0 1U UIC\n.PRINT TRAN V(W) V(OUT)\n.END\n";
}

std::string RunningFunctionsCircuit()
{
    return "Running functions\nV1 IN 0 DC 1\nR1 IN C 1K\nC1 C 0 500N\nB1 D 0 V=DELAY(V(C),0.3M)\nRD D 0 1K\n"
           "B2 M 0 V=MINR(V(C))\nRM M 0 1K\nB3 L 0 V=LAST(V(C),2)\nRL L 0 1K\n.TRAN 10U {STOP} 0 10U UIC\n"
           ".PRINT TRAN V(C) V(D) V(M) V(L)\n.END\n";
}

// A PWL source with a trigger: a 5 kHz sine V(IN) holds it above -0.5 V from 183 µs to 317 µs of
// every 200 µs, and the PWL ramps from 0 to 1 V over 100 µs from each firing, stands at 1 V, and
// is re-armed (back at 0 V) when the trigger turns zero; 1 kΩ and 10 nF follow it. The split at
// 200 µs, one period of the sine (which starts again at the continued run's own time, where the
// trigger holds too), lies in the ramp of the firing at 183 µs: the file holds that the trigger
// holds and its waveform runs, and the time it fired. The continued run goes on along the ramp,
// stands at 1 V, is re-armed at 117 µs and fires again at 183 µs, as the single run does: V(W) is
// the single run's to the printed digits until that firing, and after it within one step of the
// ramp (each run fires at its first accepted point past the crossing: 1 µs at most, 0.01 V);
// V(OUT) within 2e-2 of its swing (the same step of the firing, through 10 µs). With the trigger
// taken as holding but not fired, V(W) stays at 0 V until the next firing; with the trigger not
// yet seen (a fresh start), the source stands at its last point, 1 V.
TEST_F(StateVariablesBatch, ATriggeredPwlGoesOnAlongTheWaveformTheSplitCaught)
{
    const std::string circuit = TriggerCircuit();
    ASSERT_EQ(RunSplit(WithStop(circuit, "200U"), WithStop(circuit, "400U")), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(second.rows.size(), 201u);
    ASSERT_GT(first.rows.back()[1], 0.1);
    ASSERT_LT(first.rows.back()[1], 0.25);
    EXPECT_NEAR(second.rows.front()[1], first.rows.back()[1], 1e-6);
    for (const auto& row : second.rows) {
        const auto match = std::find_if(single.rows.begin(), single.rows.end(),
                                        [&](const std::vector<double>& r) { return std::abs(r[0] - (row[0] + 200e-6)) < 1e-12; });
        ASSERT_NE(match, single.rows.end()) << row[0];
        EXPECT_NEAR(row[1], (*match)[1], row[0] < 183e-6 ? 1e-6 : 1.1e-2) << row[0];
    }
    // The ramp's end (83 µs), the re-arming (117 µs) and the second ramp on its way at the end.
    const std::vector<double> w = second.Values("V(W)");
    EXPECT_NEAR(w[100], 1.0, 1e-6);
    EXPECT_NEAR(w[150], 0.0, 1e-6);
    EXPECT_GT(w.back(), 0.1);
    EXPECT_LT(w.back(), 0.25);
    ExpectContinues(second, single, 200e-6, 2e-2);

    const std::string bytes = ReadBytes(dir / "part.TOP");
    const size_t at = FindHistoryRecord(bytes, kFamilySpiceSource, 2);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(IntAt(bytes, at + 12), 5);
    double record[5] = {};
    std::memcpy(record, bytes.data() + at + 16, sizeof record);
    EXPECT_EQ(record[0], 1.0);
    EXPECT_EQ(record[1], 1.0);
    EXPECT_EQ(record[2], 1.0);
    EXPECT_EQ(record[3], 0.0);
    EXPECT_GT(record[4], -17.7e-6);
    EXPECT_LT(record[4], -15.6e-6);

    const struct {
        const char* what;
        std::vector<double> record;
        double w;   // the continued run's V(W) 50 µs on
    } lost[] = {
        {"holding and not fired", {1.0, 1.0, 0.0, 0.0, 0.0}, 0.0},
        {"not yet seen", {0.0, 0.0, 0.0, 0.0, 0.0}, 1.0},
    };
    for (const auto& l : lost) {
        SCOPED_TRACE(l.what);
        WriteBytes(dir / "part.TOP", WithRecordBody(bytes, at, l.record));
        ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"lost.TNO\"\n"), kExitOk) << Report();
        const ValueTable changed = TableOf("lost.TNO");
        ASSERT_EQ(changed.rows.size(), 201u);
        EXPECT_NEAR(changed.Values("V(W)")[50], l.w, 1e-6);
        EXPECT_GT(std::abs(changed.Values("V(W)")[50] - single.Values("V(W)")[250]), 0.3);
    }

    const double nan = std::nan("");
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"the record emptied", WithRecordBody(bytes, at, {}), "Obsolete state variables file."},
        {"a flag that is neither 0 nor 1", WithRecordBody(bytes, at, {1.0, 0.5, 1.0, 0.0, -150e-6}),
         "Obsolete state variables file."},
        {"a waveform running while its trigger does not hold", WithRecordBody(bytes, at, {1.0, 0.0, 1.0, 0.0, -150e-6}),
         "Obsolete state variables file."},
        {"running and settled at once", WithRecordBody(bytes, at, {1.0, 1.0, 1.0, 1.0, -150e-6}),
         "Obsolete state variables file."},
        {"fired after the run's end", WithRecordBody(bytes, at, {1.0, 1.0, 1.0, 0.0, 150e-6}),
         "Obsolete state variables file."},
        {"a time that is no number", WithRecordBody(bytes, at, {1.0, 1.0, 1.0, 0.0, nan}), "Obsolete state variables file."},
        {"a short record", WithRecordBody(bytes, at, {1.0, 1.0, 1.0, 0.0}), "Obsolete state variables file."},
        {"a file that ends inside the record", bytes.substr(0, at + 16 + 20), "Error in loading file"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        WriteBytes(dir / "part.TOP", r.bytes);
        std::remove((dir / "refused.TNO").c_str());
        EXPECT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"refused.TNO\"\n"), kExitErrors);
        const std::string report = Report();
        EXPECT_NE(report.find(r.message), std::string::npos) << report;
        EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
    }
}

// A circuit whose SPICE sources have no trigger writes the file of earlier builds: its PWL source
// adds no record (the file is as long as that of the same circuit with a DC source), and the file
// is read.
TEST_F(StateVariablesBatch, SourcesWithoutATriggerWriteNoRecord)
{
    const std::string plain = "Plain PWL\nV1 1 0 PWL (0 0) (0.5M 1)\nR1 1 2 1K\nC1 2 0 1U\n.TRAN 50U {STOP} 0 10U UIC\n"
                              ".PRINT TRAN V(2)\n.END\n";
    ASSERT_EQ(RunSplit(WithStop(plain, "1M"), WithStop(plain, "2M")), kExitOk) << Report();
    const std::string bytes = ReadBytes(dir / "part.TOP");
    Write("rc.cir", RcCircuit("1M"));
    ASSERT_EQ(Run("rc.cir /T /STATEVAR Leave\n"), kExitOk) << Report();
    EXPECT_EQ(bytes.size(), ReadBytes(dir / "rc.TOP").size());
}

// The running functions of behavioural sources: an RC charging from 1 V (τ = 0.5 ms) and three B
// sources of its voltage, DELAY(V(C),0.3M), MINR(V(C)) and LAST(V(C),2), split at 1 ms. The file
// holds each expression's states (DELAY the accepted points of its last 0.3 ms and more, MINR the
// 0 V of the start, LAST the values of the two points before the end). The continued run's first
// row is the first run's last to the printed digits, and the columns follow the single run within
// 1e-3 of their swing (V(L), two accepted points back, within 1e-2: the runs' steps differ after
// the split); without the states V(D) would start from the continued run's first value, V(M) too. A record whose states do not fit the expressions (emptied, another operation, a
// LAST of another length, a DELAY point after the writing run's end or out of order, a value that
// is no number) is refused, and so is a file that ends inside it.
TEST_F(StateVariablesBatch, RunningFunctionsOfSourcesGoOnAcrossTheSplit)
{
    const std::string circuit = RunningFunctionsCircuit();
    ASSERT_EQ(RunSplit(WithStop(circuit, "1M"), WithStop(circuit, "2M")), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(second.rows.size(), 101u);
    for (size_t column = 1; column < first.headers.size(); ++column)
        EXPECT_NEAR(second.rows.front()[column], first.rows.back()[column], 1e-6) << first.headers[column];
    EXPECT_NEAR(second.Values("V(D)").front(), 1.0 - std::exp(-0.7 / 0.5), 2e-3);
    // MINR holds the 0 V of the first run's start; V(C) and V(D) follow the single run within 1e-3
    // of their swing (about 0.85 V and 0.75 V over it), V(L) within 1e-2.
    for (const double minimum : second.Values("V(M)"))
        EXPECT_EQ(minimum, 0.0);
    for (const auto& [column, tolerance] : {std::pair{"V(C)", 1e-3}, std::pair{"V(D)", 1e-3}, std::pair{"V(L)", 1e-2}}) {
        const std::vector<double> a = second.Values(column);
        const std::vector<double> b = single.Values(column);
        ASSERT_EQ(b.size(), 201u);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i + 100], tolerance * 0.75) << column << " at row " << i;
    }

    // The record: the count of expressions with states, then per expression its place in the
    // value list, its count of values and the values (operation, place in the code, states).
    const std::string bytes = ReadBytes(dir / "part.TOP");
    const size_t at = FindHistoryRecord(bytes, kFamilyFunctionSource, 3);
    ASSERT_NE(at, std::string::npos);
    std::vector<double> record(static_cast<size_t>(IntAt(bytes, at + 12)));
    std::memcpy(record.data(), bytes.data() + at + 16, record.size() * sizeof(double));
    ASSERT_GE(record.size(), 4u);
    ASSERT_EQ(record[0], 3.0);
    // The three expressions' bodies.
    std::vector<size_t> bodies;
    for (size_t i = 1; i + 1 < record.size() && bodies.size() < 3; i += 2 + static_cast<size_t>(record[i + 1]))
        bodies.push_back(i + 2);
    ASSERT_EQ(bodies.size(), 3u);
    const size_t delay = bodies[0];
    const size_t minimum = bodies[1];
    const size_t last = bodies[2];
    const size_t points = static_cast<size_t>(record[delay + 2]);
    ASSERT_GE(points, 30u);
    EXPECT_LE(record[delay + 3], -0.3e-3);                 // the oldest point
    EXPECT_EQ(record[delay + 3 + 3 * (points - 1)], 0.0);  // the newest: the run's end
    EXPECT_EQ(record[minimum + 2], 0.0);
    EXPECT_EQ(record[last + 2], 2.0);

    const auto withRecord = [&](const std::vector<double>& body) { return WithRecordBody(bytes, at, body); };
    std::vector<double> fresh = record;   // no past: DELAY without points, MINR unset, LAST zeros
    fresh.erase(fresh.begin() + static_cast<std::ptrdiff_t>(delay + 3),
                fresh.begin() + static_cast<std::ptrdiff_t>(delay + 3 + 3 * points));
    fresh[delay + 2] = 0.0;
    fresh[delay - 1] -= 3.0 * static_cast<double>(points);
    const size_t shift = 3 * points;
    fresh[minimum - shift + 2] = 1e200;
    fresh[last - shift + 3] = fresh[last - shift + 4] = fresh[last - shift + 5] = fresh[last - shift + 6] = 0.0;
    WriteBytes(dir / "part.TOP", withRecord(fresh));
    ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"lost.TNO\"\n"), kExitOk) << Report();
    const ValueTable lost = TableOf("lost.TNO");
    ASSERT_EQ(lost.rows.size(), 101u);
    EXPECT_GT(lost.Values("V(M)").back(), 0.8);
    // DELAY before its first accepted point's delay: the value of that point.
    EXPECT_NEAR(lost.Values("V(D)")[1], lost.Values("V(C)")[0], 1e-6);
    EXPECT_GT(std::abs(lost.Values("V(D)")[1] - single.Values("V(D)")[101]), 0.05);

    std::vector<double> operation = record;
    operation[minimum] = record[delay];
    std::vector<double> length = record;
    length[last + 2] = 1.0;
    std::vector<double> after = record;
    after[delay + 3 + 3 * (points - 1)] = 1e-6;
    std::vector<double> order = record;
    std::swap(order[delay + 3], order[delay + 6]);
    std::vector<double> number = record;
    number[last + 3] = std::nan("");
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"the record emptied", withRecord({}), "Obsolete state variables file."},
        {"another operation", withRecord(operation), "Obsolete state variables file."},
        {"a LAST of another length", withRecord(length), "Obsolete state variables file."},
        {"a DELAY point after the run's end", withRecord(after), "Obsolete state variables file."},
        {"DELAY points out of order", withRecord(order), "Obsolete state variables file."},
        {"a value that is no number", withRecord(number), "Obsolete state variables file."},
        {"a file that ends inside the record", bytes.substr(0, at + 16 + 40), "Error in loading file"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        WriteBytes(dir / "part.TOP", r.bytes);
        EXPECT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"refused.TNO\"\n"), kExitErrors);
        const std::string report = Report();
        EXPECT_NE(report.find(r.message), std::string::npos) << report;
        EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
    }
}

// The running sums and means of behavioural sources: a 1 mA current source charges 1 µF, so that
// V(C) = 1000 V/s × t, and five B sources take SUM, AVG and RMS of it: AVG(V(C)) = 500 t,
// RMS(SQRT(|V(C)|),0.1M) = √(500 (t + 0.1 ms)) from 0.1 ms on, SUM(V(C),T,0.1M) = 500 (t² - (0.1 ms)²)
// and SUM(V(C),T,1.5M) likewise from 1.5 ms on, SUM(V(C),V(C)) = V(C)²/2. The trapezoid rule is
// exact for each (the integrands, or RMS's squares, are linear in their x, and a constant current
// is integrated exactly), so a run over 0..1 ms with Leave and one reading its file over 0..1 ms
// give at their end what one run over 0..2 ms gives, within 1e-9 relative (rounding), whatever
// steps the runs take (the SUM over V(C), which counts from a run's second point, within the
// first step's share, 1e-6). Each source prints its value's offset from the closed form's end value in
// units of 1e-9 of it, so that the seven printed digits resolve that. The file holds each sum's
// last point, its integral or mean and its start, times counted from the run's end: the continued
// run counts from the writing run's start (AVG from -1 ms of its own time, the late SUM from
// 0.5 ms), and over x that is no time (V(C)) as it is. With the states zeroed the continued run
// counts from its own start (its AVG is 1.5 V, not 1 V). A record whose states do not fit (a SUM
// over another x, a point count that is no count, a mean that is no number, values missing) is
// refused, and so is a file that ends inside it.
std::string RunningMeansCircuit()
{
    return "Running means\nI1 0 C DC 1M\nC1 C 0 1U\nRC C 0 1E15\n"
           "B1 A 0 V=(AVG(V(C))-1)*1E9\nRA A 0 1K\n"
           "B2 R 0 V=(RMS(SQRT(ABS(V(C))+1E-12),0.1M)-1.0246950766)*1E9/1.0246950766\nRR R 0 1K\n"
           "B3 S 0 V=(SUM(V(C),T,0.1M)-1.995E-3)*1E9/1.995E-3\nRS S 0 1K\n"
           "B4 W 0 V=(SUM(V(C),T,1.5M)-8.75E-4)*1E9/8.75E-4\nRW W 0 1K\n"
           "B5 E 0 V=(SUM(V(C),V(C))-2)*1E9/2\nRE E 0 1K\n"
           ".TRAN 10U {STOP} 0 10U UIC\n.PRINT TRAN V(C) V(A) V(R) V(S) V(W) V(E)\n.END\n";
}

TEST_F(StateVariablesBatch, RunningSumsAndMeansOfSourcesGoOnAcrossTheSplit)
{
    const std::string circuit = RunningMeansCircuit();
    ASSERT_EQ(RunSplit(WithStop(circuit, "1M"), WithStop(circuit, "2M")), kExitOk) << Report();
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_FALSE(second.rows.empty());
    ASSERT_FALSE(single.rows.empty());
    // The offsets from the closed forms at 2 ms, in units of 1e-9 of their values: the continued
    // run's and the single run's within 1 of each other (1e-9 relative), and both within 1e3 of 0
    // (the closed forms take V(C) as exactly linear; the 1e15 Ω leak bends it by 1e-12). A SUM
    // without a start counts from a run's second point: the single run's SUM over V(C) lacks the
    // first step's (1 mV) 5e-7 of 2 V², the first run's its own first step's; within 1e-6.
    for (const auto& [column, tolerance] : {std::pair{"V(A)", 1.0}, std::pair{"V(R)", 1.0}, std::pair{"V(S)", 1.0},
                                            std::pair{"V(W)", 1.0}, std::pair{"V(E)", 1e3}}) {
        SCOPED_TRACE(column);
        const double continued = second.Values(column).back();
        const double whole = single.Values(column).back();
        EXPECT_NEAR(continued, whole, tolerance);
        EXPECT_NEAR(whole, 0.0, 1e3);
    }
    EXPECT_NEAR(second.Values("V(C)").back(), single.Values("V(C)").back(), 1e-6);
    // The late SUM stays 0 (its offset -1e9) until the single run's 1.5 ms, 0.5 ms into the
    // continued run.
    const std::vector<double> late = second.Values("V(W)");
    const std::vector<double> times = second.Values(second.headers[0]);
    for (size_t i = 0; i < late.size(); ++i) {
        if (times[i] < 0.5e-3 - 1e-9) {
            EXPECT_NEAR(late[i], -1e9, 1.0) << "at " << times[i];
        }
    }

    // The record: per expression its place, its count of values, then the operation, its place in
    // the code and its states (SUM: over time, x, y, integral, count, start; AVG and RMS: x, y,
    // mean, start).
    const std::string bytes = ReadBytes(dir / "part.TOP");
    const size_t at = FindHistoryRecord(bytes, kFamilyFunctionSource, 5);
    ASSERT_NE(at, std::string::npos);
    std::vector<double> record(static_cast<size_t>(IntAt(bytes, at + 12)));
    std::memcpy(record.data(), bytes.data() + at + 16, record.size() * sizeof(double));
    ASSERT_GE(record.size(), 1u);
    ASSERT_EQ(record[0], 5.0);
    std::vector<size_t> bodies;
    for (size_t i = 1; i + 1 < record.size() && bodies.size() < 5; i += 2 + static_cast<size_t>(record[i + 1]))
        bodies.push_back(i + 2);
    ASSERT_EQ(bodies.size(), 5u);
    const size_t average = bodies[0];
    const size_t rms = bodies[1];
    const size_t sum = bodies[2];
    const size_t lateSum = bodies[3];
    const size_t voltageSum = bodies[4];
    EXPECT_EQ(record[average], double{kOpAvg});
    EXPECT_EQ(record[rms], double{kOpRms});
    for (const size_t body : {sum, lateSum, voltageSum}) {
        EXPECT_EQ(record[body], double{kOpSum});
    }
    EXPECT_NEAR(record[average + 2], 0.0, 1e-15);            // the last point: the run's end
    EXPECT_NEAR(record[average + 5], 0.5, 1e-9);             // the mean
    EXPECT_NEAR(record[average + 7], -1e-3, 1e-15);          // the start: 1 ms before the end
    EXPECT_NEAR(record[rms + 7], -0.9e-3, 1e-15);
    EXPECT_EQ(record[sum + 2], 1.0);                         // over the run's time
    EXPECT_NEAR(record[sum + 9], -0.9e-3, 1e-15);
    EXPECT_NEAR(record[lateSum + 9], 0.5e-3, 1e-15);         // 0.5 ms after the end
    EXPECT_EQ(record[voltageSum + 2], 0.0);                  // over V(C)
    EXPECT_NEAR(record[voltageSum + 3], 1.0, 1e-9);          // its last x: V(C) as it was

    // The states zeroed: the continued run counts from its own start.
    const auto withRecord = [&](const std::vector<double>& body) { return WithRecordBody(bytes, at, body); };
    std::vector<double> fresh = record;
    for (const size_t body : bodies) {
        const size_t count = static_cast<size_t>(record[body - 1]);
        for (size_t i = body + (record[body] == double{kOpSum} ? 3 : 2); i < body + count; ++i)
            fresh[i] = 0.0;
    }
    WriteBytes(dir / "part.TOP", withRecord(fresh));
    ASSERT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"lost.TNO\"\n"), kExitOk) << Report();
    const ValueTable lost = TableOf("lost.TNO");
    ASSERT_FALSE(lost.rows.empty());
    EXPECT_NEAR(lost.Values("V(A)").back(), 0.5e9, 1e3);   // 1.5 V
    EXPECT_GT(std::abs(lost.Values("V(S)").back()), 1e7);

    std::vector<double> otherX = record;
    otherX[sum + 2] = 0.0;
    std::vector<double> count = record;
    count[sum + 8] = 2.5;
    std::vector<double> number = record;
    number[average + 5] = std::nan("");
    std::vector<double> missing = record;
    missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(rms + 7));
    missing[rms - 1] -= 1.0;
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"a SUM over another x", withRecord(otherX), "Obsolete state variables file."},
        {"a point count that is no count", withRecord(count), "Obsolete state variables file."},
        {"a mean that is no number", withRecord(number), "Obsolete state variables file."},
        {"values missing", withRecord(missing), "Obsolete state variables file."},
        {"a file that ends inside the record", bytes.substr(0, at + 16 + 64), "Error in loading file"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        WriteBytes(dir / "part.TOP", r.bytes);
        EXPECT_EQ(Run("part.cir /T /STATEVAR Read /NOF \"refused.TNO\"\n"), kExitErrors);
        const std::string report = Report();
        EXPECT_NE(report.find(r.message), std::string::npos) << report;
        EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
    }
}

// The cases of a stepped Leave run carry the triggers and the running functions too: the circuits
// above with a resistor of two stepped values across their ideal source, run over the first span:
// the second case follows the single run's second span as the file's continued run does (the
// trigger's columns within 2e-2 of their swing, the step of its second firing; MINR holding the
// first case's 0 V and DELAY within 1e-3 of its swing).
TEST_F(StateVariablesBatch, TheCasesOfASteppedLeaveRunCarryTriggersAndRunningFunctions)
{
    const struct {
        const char* name;
        std::string circuit;
        const char* half;
        const char* whole;
        double split;
        double tolerance;
    } cases[] = {
        {"triggered PWL", TriggerCircuit(), "200U", "400U", 200e-6, 2e-2},
        {"running functions", RunningFunctionsCircuit(), "1M", "2M", 1e-3, 1e-2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stepped = WithStop(c.circuit, c.half);
        stepped.insert(stepped.find(".TRAN"), "RSTEP IN 0 1K\n.STEP RSTEP LIST 1K 2K\n");
        Write("part.cir", stepped);
        Write("full.cir", WithStop(c.circuit, c.whole));
        ASSERT_EQ(Run("part.cir /T /STATEVAR Leave /NOF \"stepped.TNO\"\nfull.cir /T\n"), kExitOk) << Report();
        const std::vector<ValueTable> tables = ParseTables(testdoubles::ReadText(dir, "stepped.TNO"));
        ASSERT_EQ(tables.size(), 2u);
        const ValueTable single = TableOf("full.TNO");
        if (c.split == 1e-3) {
            for (const double minimum : tables[1].Values("V(M)"))
                EXPECT_EQ(minimum, 0.0);
            const std::vector<double> a = tables[1].Values("V(D)");
            const std::vector<double> b = single.Values("V(D)");
            ASSERT_EQ(b.size(), 201u);
            for (size_t i = 0; i < a.size(); ++i)
                EXPECT_NEAR(a[i], b[i + 100], 1e-3 * 0.75) << "V(D) at row " << i;
        } else {
            ExpectContinues(tables[1], single, c.split, c.tolerance);
        }
    }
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

// .LOADOP with UIC starts the CMOS inverter where the run that wrote the file ended, as the Read
// mode does: the first row repeats that run's last row (the output voltage, the supply current and
// the gate charges, which go on from the carried ones: QGS(MN) 8.03e-15 C, not its capacitance times
// the voltage there, 1.45e-14 C, where a run that carries nothing starts it), and the time loop goes
// on from the file's steps and order, so every row of the run is the Read mode's. Before, the loop
// started cold (a first step of 2e-11 s at first order) and printed V(OUT) 3.116 V and I(VDD) -3.77 mA
// at T = 0 against the file's 3.010 V and -0.28 mA.
TEST_F(StateVariablesBatch, LoadOpWithUicGoesOnAsTheReadModeDoes)
{
    Write("inverter.cir", InverterCircuit("200N"));
    ASSERT_EQ(Run("inverter.cir /T /STATEVAR Leave /NOF \"first.TNO\"\n"
                  "inverter.cir /T /STATEVAR Read /NOF \"read.TNO\"\n"),
              kExitOk)
        << Report();
    std::string text = InverterCircuit("200N");
    text.insert(text.find(".TRAN"), ".LOADOP\n");
    Write("inverter.cir", text);
    ASSERT_EQ(Run("inverter.cir /T /NOF \"loadop.TNO\"\n"), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable read = TableOf("read.TNO");
    const ValueTable loadop = TableOf("loadop.TNO");
    ASSERT_FALSE(first.rows.empty());
    ASSERT_EQ(loadop.rows.size(), read.rows.size());
    for (size_t column = 1; column < first.headers.size(); ++column) {
        const double last = first.rows.back()[column];
        EXPECT_NEAR(loadop.rows.front()[column], last, 2e-6 * std::fabs(last)) << loadop.headers[column];
        for (size_t row = 0; row < read.rows.size(); ++row)
            ASSERT_EQ(loadop.rows[row][column], read.rows[row][column]) << loadop.headers[column] << " row " << row;
    }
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
        {"a file of a circuit with another logic node",
         [](const TempDir& d) {
             WriteBytes(d / "maker.bat", "logic.cir /T /STATEVAR Leave\n");
             ASSERT_EQ(testdoubles::RunBatchFile(d, "maker.bat"), kExitOk) << testdoubles::ReadText(d, "maker.DOC");
             WriteBytes(d / "logic2.TOP", ReadBytes(d / "logic.TOP"));
         },
         "logic2.cir /T /STATEVAR Read\n",
         {"Obsolete state variables file.", "logic2.TOP"}},
        {"a stimulus's place far beyond every chain of runs",
         [](const TempDir& d) {
             WriteBytes(d / "maker.bat", "logic.cir /T /STATEVAR Leave\n");
             ASSERT_EQ(testdoubles::RunBatchFile(d, "maker.bat"), kExitOk) << testdoubles::ReadText(d, "maker.DOC");
             // The table's one record, the stimulus's output entry: its pattern time at 1e9 s.
             std::string bytes = ReadBytes(d / "logic.TOP");
             const double far = 1e9;
             bytes.replace(bytes.size() - 12, sizeof far, std::string(reinterpret_cast<const char*>(&far), sizeof far));
             WriteBytes(d / "logic.TOP", bytes);
         },
         "logic.cir /T /STATEVAR Read\n",
         {"Obsolete state variables file.", "logic.TOP"}},
        {"a file of a circuit with the same sizes and another stimulus",
         [](const TempDir& d) {
             WriteBytes(d / "maker.bat", "logic.cir /T /STATEVAR Leave\n");
             ASSERT_EQ(testdoubles::RunBatchFile(d, "maker.bat"), kExitOk) << testdoubles::ReadText(d, "maker.DOC");
             WriteBytes(d / "swapped.TOP", ReadBytes(d / "logic.TOP"));
         },
         "swapped.cir /T /STATEVAR Read\n",
         {"Obsolete state variables file.", "swapped.TOP"}},
        {"an unknown mode", [](const TempDir&) {}, "rc.cir /T /STATEVAR Sometimes\n",
         {"Error in command line '/STATEVAR Sometimes'."}},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        WriteBytes(scratch / "rc.cir", RcCircuit("1M"));
        WriteBytes(scratch / "loadop.cir", RcCircuit("1M", ".LOADOP\n"));
        const std::string models = ".MODEL D0 UGATE (TPLHTY=2NS TPHLTY=2NS)\n.MODEL IO_STD UIO\n"
                                   ".TRAN 1NS 20NS\n.PRINT TRAN D(Y)\n.END\n";
        WriteBytes(scratch / "logic.cir", "Logic\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1\n"
                                          "U2 BUF $G_DPWR $G_DGND A Y D0 IO_STD\n" + models);
        WriteBytes(scratch / "logic2.cir", "Logic\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1\n"
                                           "U2 BUF $G_DPWR $G_DGND A B D0 IO_STD\nU3 BUF $G_DPWR $G_DGND B Y D0 IO_STD\n" +
                                               models);
        // The buffer's output comes before the stimulus's: the same counts, other owners.
        WriteBytes(scratch / "swapped.cir", "Logic\nU2 BUF $G_DPWR $G_DGND A Y D0 IO_STD\n"
                                            "U1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1\n" + models);
        c.prepare(scratch);
        WriteBytes(scratch / "runs.bat", c.lines);
        EXPECT_EQ(testdoubles::RunBatchFile(scratch, "runs.bat"), kExitErrors);
        const std::string report = testdoubles::ReadText(scratch, "runs.DOC") + testdoubles::ReadText(scratch, "stderr.txt");
        for (const char* message : c.messages)
            EXPECT_NE(report.find(message), std::string::npos) << message << "\n" << report;
    }
}


// The families of the compact-model kit keep the kit's own state values beside their charges, and
// the voltages of their last two accepted points (the predictor's): a 1 µF capacitor charging
// through 1 kΩ from 1 V while the test kit's junction diode (with its depletion charge) clamps it,
// split at 1 ms, goes on as the single run does (within 5e-4 of the swing, as the RC). The
// family's history record holds per device its node count, the accepted points and their
// voltages, the count of the kit's state values (the test kit's diode: 3) and the values; a record
// with another count of state values, a count of points that is none, or a file that ends inside
// it is refused.
TEST_F(StateVariablesBatch, AKitFamilyIsCarriedAcrossTheSplit)
{
    const std::string circuit = "Kit diode\nV1 1 0 DC 1\nR1 1 2 1K\nDK1 2 0 DJ IS=1E-14 CJO=2P\nC1 2 0 1U\n"
                                ".MODEL DJ D LEVEL=4\n.TRAN 10U {STOP} 0 10U UIC\n.PRINT TRAN V(2)\n.END\n";
    Write("part.cir", WithStop(circuit, "1M"));
    Write("full.cir", WithStop(circuit, "2M"));
    WriteBytes(dir / "runs.bat", "part.cir /T /STATEVAR Leave /NOF \"first.TNO\"\n"
                                 "part.cir /T /STATEVAR Read /NOF \"second.TNO\"\nfull.cir /T\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat", "", "", ONDRIX_KIT_DRIVER), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    ASSERT_FALSE(first.rows.empty());
    ASSERT_FALSE(second.rows.empty());
    EXPECT_GT(first.Values("V(2)").back(), 0.3);   // charging, below the diode's clamp
    EXPECT_NEAR(second.Values("V(2)").front(), first.Values("V(2)").back(), 1e-6);
    ExpectContinues(second, TableOf("full.TNO"), 1e-3, 5e-4);

    const std::string bytes = ReadBytes(dir / "part.TOP");
    const size_t at = FindHistoryRecord(bytes, kFamilyJuncap4, 1);
    ASSERT_NE(at, std::string::npos);
    std::vector<double> record(static_cast<size_t>(IntAt(bytes, at + 12)));
    std::memcpy(record.data(), bytes.data() + at + 16, record.size() * sizeof(double));
    ASSERT_GE(record.size(), 2u);
    const auto nodes = static_cast<size_t>(record[0]);
    ASSERT_EQ(record.size(), 2 + 2 * nodes + 1 + 3);
    EXPECT_EQ(record[1], 2.0);                       // two accepted points held
    EXPECT_EQ(record[2 + 2 * nodes], 3.0);           // the kit's three state values
    EXPECT_NEAR(record[2 + 2 * nodes + 1], first.Values("V(2)").back(), 1e-3);   // its diode voltage

    std::vector<double> values = record;
    values[2 + 2 * nodes] = 2.0;
    values.pop_back();
    std::vector<double> points = record;
    points[1] = 3.0;
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"another count of state values", WithRecordBody(bytes, at, values), "Obsolete state variables file."},
        {"a count of points that is none", WithRecordBody(bytes, at, points), "Obsolete state variables file."},
        {"a file that ends inside the record", bytes.substr(0, at + 16 + 16), "Error in loading file"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        WriteBytes(dir / "part.TOP", r.bytes);
        WriteBytes(dir / "read.bat", "part.cir /T /STATEVAR Read /NOF \"refused.TNO\"\n");
        EXPECT_EQ(testdoubles::RunBatchFile(dir, "read.bat", "", "", ONDRIX_KIT_DRIVER), kExitErrors);
        const std::string report = testdoubles::ReadText(dir, "read.DOC") + testdoubles::ReadText(dir, "stderr.txt");
        EXPECT_NE(report.find(r.message), std::string::npos) << report;
        EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
    }
}

// The timers of a schematic count on across the split. timer.cir with its input a 1 V pulse train
// that falls from 6 us to 6.0012 us and rises from 18.0012 us to 18.0024 us every 30 us (the
// continued run's input, which starts again at its own 0, is then the single run's), its reset pin
// held at 0 V, TM1 counting every rise by 1 up to 100 (and at the first point, where the input is
// 1), TM2 counting by 1 every fall of the input that comes more than 15 us after TM1's last count
// (INPUTEXPR (V(E1)>15)*(V(IN)<0.5): E1 is TM1's microseconds since its count; TM2 counts at the
// point in the fall where the input is below 0.5). Split at 60 us, while the input is high since
// TM1's count at 48.0024 us: the continued run counts on from 3 without counting at its start (TM1
// is triggered), and TM2 counts the fall at 66 us because TM1's elapsed time counts from before the
// split (a TM1 counting afresh at the split would have 6 us there). The corners lie on whole time
// units of all three runs (Tmax · 1e-9), so the runs land on them alike. Every printed row of the
// continued run is the single run's at split + t to the printed digits (LAST in the continued run's
// own time, the single run's less the split, from its first row, the file's state, on), and at the
// end (120 us), and for TM2's count of 66 us at 90 us, the counts are equal and the times and
// elapsed times agree within 1e-9 relative (printed as differences from their closed forms,
// scaled so that seven digits resolve that). With one piece of the record lost the continued run
// differs; a record that does not fit, or a file ending inside it, is refused.
std::string TimerCircuit(const char* range, const char* points, const char* mode, double split)
{
    std::string text;
    for (char c : ReadBytes(std::string(ONDRIX_TEST_DATA) + "/snh/timer.cir"))
        if (c != '\r')
            text += c;
    const auto replace = [&](const std::string& from, const std::string& to, const std::string& after) {
        const size_t start = after.empty() ? 0 : text.find(after);
        const size_t at = start == std::string::npos ? start : text.find(from, start);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    replace("V=PULSE(0 1 12u 1n 1n 10u 30u)", "V=PULSE(1 0 6u 1.2n 1.2n 12u 30u)", "");
    replace("V=PULSE(0 1 87u 1n 1n 5u 1)", "V=0", "");
    replace("MAX\nV=2\n", "MAX\nV=100\n", "V=TM1");
    replace("INPUTEXPR\nV=V(IN)\n", "INPUTEXPR\nV=(V(E1)>15)*(V(IN)<0.5)\n", "V=TM2");
    replace("INCREMENT\nV=-4\n", "INCREMENT\nV=1\n", "V=TM2");
    replace("INITIAL\nV=10\n", "INITIAL\nV=0\n", "V=TM2");
    replace("MIN\nV=3\n", "MIN\nV=0\n", "V=TM2");
    replace("[Transient]\nOperPoint=True\n\n[Limits]\nAnalysis=Transient\nTRange=120u,0\nTStep=0.5u\nNPts=25\n",
            std::string("[Transient]\nOperPoint=False\n\n[Limits]\nAnalysis=Transient\nTRange=") + range + ",0\n" +
                (mode ? std::string("StateVar=") + mode + "\n" : std::string()) + "TStep=0.5u\nNPts=" + points + "\n",
            "");
    text.erase(text.find("[WaveForm]"));
    // The closed forms in the run's own time: the last counts of 108.0024 us (TM1) and 96.0012 us
    // and 66.0012 us (TM2, the end of the falls it counts in).
    const auto own = [split](double microseconds) {
        char number[32];
        std::snprintf(number, sizeof number, "%.4fu", microseconds - split * 1e6);
        return std::string(number);
    };
    const std::string rows[] = {"V(E1)", "V(C1)", "V(L1)", "V(E2)", "V(C2)", "V(L2)",
                                "(V(E1)-11.9976)*1e9", "(V(L1)-" + own(108.0024) + ")*1e18",
                                "(V(E2)-23.9988u)*1e18", "(V(L2)-" + own(96.0012) + ")*1e18",
                                "(V(L2)-" + own(66.0012) + ")*1e18"};
    for (const std::string& row : rows)
        text += "[WaveForm]\nAnalysis=Transient\nXExp=T\nYExp=" + row + "\nOptions=OUTPUT\n\n";
    return text;
}

TEST_F(StateVariablesBatch, TimersCountOnAcrossTheSplit)
{
    constexpr double kSplit = 60e-6;
    Write("part.cir", TimerCircuit("60u", "13", "Leave", kSplit));
    Write("full.cir", TimerCircuit("120u", "25", nullptr, 0.0));
    ASSERT_EQ(Run("part.cir /T /NOF \"first.TNO\"\nfull.cir /T\n"), kExitOk) << Report();
    Write("part.cir", TimerCircuit("60u", "13", "Read", kSplit));
    ASSERT_EQ(Run("part.cir /T /NOF \"second.TNO\"\n"), kExitOk) << Report();
    const ValueTable single = TableOf("full.TNO");
    const ValueTable second = TableOf("second.TNO");
    ASSERT_EQ(single.rows.size(), 25u);
    ASSERT_EQ(second.rows.size(), 13u);
    ASSERT_EQ(second.headers.size(), 12u);
    // Columns: T, E1, C1, L1, E2, C2, L2, then the differences from the closed forms.
    const auto matches = [&](const ValueTable& continued, size_t i) {
        const std::vector<double>& row = continued.rows[i];
        const std::vector<double>& at = single.rows[12 + i];
        std::string off;
        for (size_t column = 1; column <= 6; ++column) {
            const double shift = column == 3 || column == 6 ? kSplit : 0.0;   // LAST
            if (std::abs(row[column] + shift - at[column]) > 5e-7 * std::max(std::abs(at[column]), 1e-5))
                off += " " + continued.headers[column];
        }
        return off;
    };
    for (size_t i = 0; i < second.rows.size(); ++i) {
        EXPECT_NEAR(second.rows[i][0] + kSplit, single.rows[12 + i][0], 1e-12);
        EXPECT_EQ(matches(second, i), "") << "t = " << second.rows[i][0];
    }
    const std::vector<double>& end = second.rows.back();
    const std::vector<double>& whole = single.rows.back();
    EXPECT_EQ(end[2], 5.0);   // TM1: at 0, 18, 48, 78 and 108 us
    EXPECT_EQ(end[5], 4.0);   // TM2: once after 15 us, then at 36, 66 and 96 us
    EXPECT_EQ(whole[2], end[2]);
    EXPECT_EQ(whole[5], end[5]);
    // The differences (E1 in units of 1e-9, the times in attoseconds): each within 1e-9 of its
    // quantity of the other run's, and the counts' times at their corners (TM2's in its fall).
    const auto agree = [](double a, double b, double quantity) { return std::abs(a - b) <= 1e-9 * quantity; };
    EXPECT_TRUE(agree(end[7], whole[7], 11.9976e9)) << end[7] << " " << whole[7];
    EXPECT_TRUE(agree(end[8], whole[8], 108.0024e12)) << end[8] << " " << whole[8];
    EXPECT_TRUE(agree(end[9], whole[9], 23.9988e12)) << end[9] << " " << whole[9];
    EXPECT_TRUE(agree(end[10], whole[10], 96.0012e12)) << end[10] << " " << whole[10];
    EXPECT_LE(std::abs(end[8]), 1e-9 * 108.0024e12);
    EXPECT_LE(std::abs(end[7]), 1e-9 * 11.9976e9);
    EXPECT_GE(end[10], -0.6e9);   // within the fall (1.2 ns), below 0.5 V
    EXPECT_LE(end[10], 0.0);
    // TM2's count of the fall at 66 us, from TM1's time counted before the split: the row of 90 us.
    const std::vector<double>& ninety = second.rows[6];
    EXPECT_NEAR(ninety[0], 30e-6, 1e-12);
    EXPECT_EQ(ninety[5], 3.0);
    EXPECT_TRUE(agree(ninety[11], single.rows[18][11], 66.0012e12)) << ninety[11] << " " << single.rows[18][11];
    EXPECT_GE(ninety[11], -0.6e9);
    EXPECT_LE(ninety[11], 0.0);

    // The record: per timer the count, triggered, the last count's time from the end.
    const std::string bytes = ReadBytes(dir / "part.TOP");
    const size_t record = FindHistoryRecord(bytes, kFamilyTimer, 2);
    ASSERT_NE(record, std::string::npos);
    ASSERT_EQ(IntAt(bytes, record + 12), 6);
    std::vector<double> body(6);
    std::memcpy(body.data(), bytes.data() + record + 16, body.size() * sizeof(double));
    EXPECT_EQ(body[0], 3.0);
    EXPECT_EQ(body[1], 1.0);
    EXPECT_NEAR(body[2], -11.9976e-6, 1e-15);
    EXPECT_EQ(body[3], 2.0);
    EXPECT_EQ(body[4], 0.0);
    EXPECT_NEAR(body[5], -23.99916e-6, 1e-11);

    // One piece lost: the continued run differs from the single run where that piece decides.
    const struct {
        const char* what;
        size_t index;
        double value;
        size_t row;   // of the continued run
    } lost[] = {
        {"TM1's count", 0, 0.0, 12},            // counts 1 and 2 after the split, not 4 and 5
        {"TM1's trigger", 1, 0.0, 1},           // counts again at the first point after the start
        {"TM1's last count's time", 2, 0.0, 6}, // TM2 misses the fall at 66 us
    };
    for (const auto& l : lost) {
        SCOPED_TRACE(l.what);
        std::vector<double> changed = body;
        changed[l.index] = l.value;
        WriteBytes(dir / "part.TOP", WithRecordBody(bytes, record, changed));
        ASSERT_EQ(Run("part.cir /T /NOF \"lost.TNO\"\n"), kExitOk) << Report();
        const ValueTable other = TableOf("lost.TNO");
        ASSERT_EQ(other.rows.size(), second.rows.size());
        EXPECT_NE(matches(other, l.row), "");
    }

    std::vector<double> beyond = body;
    beyond[0] = 101.0;   // above MAX, and not INITIAL
    std::vector<double> flag = body;
    flag[1] = 0.5;
    std::vector<double> later = body;
    later[2] = 1e-6;   // a count after the end
    std::vector<double> shorter(body.begin(), body.end() - 1);
    std::string devices = bytes;
    SetIntAt(devices, record + 8, 3);
    std::string version = bytes;
    SetIntAt(version, record + 4, 2);
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"a count no trigger leaves", WithRecordBody(bytes, record, beyond), "Obsolete state variables file."},
        {"a trigger that is no flag", WithRecordBody(bytes, record, flag), "Obsolete state variables file."},
        {"a count after the end", WithRecordBody(bytes, record, later), "Obsolete state variables file."},
        {"a record short of a value", WithRecordBody(bytes, record, shorter), "Obsolete state variables file."},
        {"a record of three timers", devices, "Obsolete state variables file."},
        {"a record of another version", version, "Obsolete state variables file."},
        {"a file that ends inside the record", bytes.substr(0, record + 16 + 20), "Error in loading file"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        WriteBytes(dir / "part.TOP", r.bytes);
        std::filesystem::remove(dir / "refused.TNO");
        EXPECT_EQ(Run("part.cir /T /NOF \"refused.TNO\"\n"), kExitErrors);
        const std::string report = Report();
        EXPECT_NE(report.find(r.message), std::string::npos) << report;
        EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
        // The run prints no values.
        EXPECT_EQ(testdoubles::ReadText(dir, "refused.TNO").find("Waveform Values"), std::string::npos);
    }
}

// The cases of a stepped Leave run carry the timers as a file does: timer.cir over 0..60 us with a
// resistor stepped over two values that changes nothing (on the input source), its second case
// the single run's 60..120 us.
TEST_F(StateVariablesBatch, TheCasesOfASteppedLeaveRunCarryTheTimers)
{
    Write("part.cir", TimerCircuit("60u", "13", "Leave", 60e-6) +
                          "[Stepping]\nAnalysis=Transient\nIndex=1\nStatus=On\nParameter Type=Component\nName=RIN\n"
                          "Param=Resistance\nFrom=1K\nTo=2K\nValue=1K\n");
    Write("full.cir", TimerCircuit("120u", "25", nullptr, 0.0));
    ASSERT_EQ(Run("part.cir /T /NOF \"stepped.TNO\"\nfull.cir /T\n"), kExitOk) << Report();
    const std::vector<ValueTable> tables = ParseTables(testdoubles::ReadText(dir, "stepped.TNO"));
    ASSERT_EQ(tables.size(), 2u) << testdoubles::ReadText(dir, "stepped.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(tables[1].rows.size(), 13u);
    for (size_t i = 0; i < tables[1].rows.size(); ++i) {
        const std::vector<double>& row = tables[1].rows[i];
        const std::vector<double>& whole = single.rows[12 + i];
        EXPECT_EQ(row[2], whole[2]) << "t = " << row[0];
        EXPECT_EQ(row[5], whole[5]) << "t = " << row[0];
        EXPECT_NEAR(row[3] + 60e-6, whole[3], 1e-11) << "t = " << row[0];
        EXPECT_NEAR(row[1], whole[1], 1e-5) << "t = " << row[0];
    }
}

// A file an earlier build wrote (data/statefile/older.TOP, of older.cir with a lossless line and a
// stimulus into a buffer, written over 0..40 ns in the Leave mode before the timers had a record)
// still loads: a circuit without timers writes no timer record, so the file of the present build
// has the earlier layout and size, and the run reading either prints the same rows.
TEST_F(StateVariablesBatch, AFileOfAnEarlierBuildStillLoads)
{
    const std::string data = std::string(ONDRIX_TEST_DATA) + "/statefile/";
    const std::string older = ReadBytes(data + "older.TOP");
    ASSERT_GT(older.size(), kFileHeader + 8);
    WriteBytes(dir / "older.cir", ReadBytes(data + "older.cir"));
    WriteBytes(dir / "older.TOP", older);
    ASSERT_EQ(Run("older.cir /T /STATEVAR Read /NOF \"old.TNO\"\n"), kExitOk) << Report();
    ASSERT_EQ(Run("older.cir /T /STATEVAR Leave /NOF \"first.TNO\"\n"
                  "older.cir /T /STATEVAR Read /NOF \"new.TNO\"\n"),
              kExitOk)
        << Report();
    EXPECT_EQ(ReadBytes(dir / "older.TOP").size(), older.size());
    const ValueTable old = TableOf("old.TNO");
    const ValueTable fresh = TableOf("new.TNO");
    ASSERT_FALSE(old.rows.empty());
    ASSERT_EQ(old.rows.size(), fresh.rows.size());
    EXPECT_EQ(testdoubles::ReadText(dir, "old.TNO").substr(testdoubles::ReadText(dir, "old.TNO").find("Waveform Values")),
              testdoubles::ReadText(dir, "new.TNO").substr(testdoubles::ReadText(dir, "new.TNO").find("Waveform Values")));
    // It goes on from the earlier run: the line's reflection of the pulse at 40 ns arrives at once.
    EXPECT_GT(std::abs(old.rows.front()[1]), 0.1);
}

// The displays' fixtures (data/statefile/make_fixtures.py): displays.cir, two stimuli stepping a
// seven-segment display through the digits every 20 ns (its segments behind 15 ns buffers) and a
// digital LED on a flip-flop that toggles 15 ns after every rising edge of the clock (from 20 ns,
// every 40 ns); displays_bare.cir, the same logic without the two displays. Printed every 10 ns:
// D(A) to D(G) and D(L), which change 15 ns after a pattern or an edge, never on a printed time.
// The circuit over 0..range with points rows, in the State Variables mode given (none: Zero).
std::string DisplaysCircuit(const char* name, const char* range, const char* points, const char* mode)
{
    std::string text;
    for (char c : ReadBytes(std::string(ONDRIX_TEST_DATA) + "/statefile/" + name))
        if (c != '\r')
            text += c;
    const std::string limits = "TRange=400n,0\nTStep=1n\nNPts=41\n";
    const size_t at = text.find(limits);
    EXPECT_NE(at, std::string::npos) << name;
    if (at != std::string::npos)
        text.replace(at, limits.size(),
                     std::string("TRange=") + range + ",0\n" + (mode ? std::string("StateVar=") + mode + "\n" : "") +
                         "TStep=1n\nNPts=" + points + "\n");
    return text;
}

// The digit the seven-segment display shows on a printed row (its ON STATE High: a segment is lit
// while its node is 1), from the row's D(A) to D(G); -1 when the segments show no digit (one of
// them unknown, or no digit's pattern).
int ShownDigit(const ValueTable& table, size_t row)
{
    static const char* const kDigits[] = {"1111110", "0110000", "1101101", "1111001", "0110011",
                                          "1011011", "1011111", "1110000", "1111111", "1111011"};
    if (row >= table.texts.size())
        return -1;
    std::string lit;
    for (char segment = 'A'; segment <= 'G'; ++segment) {
        const int column = table.Column(std::string("D(") + segment + ")");
        if (column < 0)
            return -1;
        lit += table.texts[row][static_cast<size_t>(column)];
    }
    for (int digit = 0; digit < 10; ++digit)
        if (lit == kDigits[digit])
            return digit;
    return -1;
}

// The printed cells of a row after its time.
std::vector<std::string> CellsOf(const ValueTable& table, size_t row)
{
    if (row >= table.texts.size() || table.texts[row].empty())
        return {};
    return {table.texts[row].begin() + 1, table.texts[row].end()};
}

// What the displays show at absolute time t (ns) of the single run: the digit of the last pattern
// whose buffered segments have arrived (pattern k at 20 k ns, shown from 20 k + 15 ns; from 35 ns
// on) and the LED's state after the flip-flop's toggles at 35 + 40 j ns (from 0).
int DigitAt(double t)
{
    return static_cast<int>(std::floor((t - 15.0) / 20.0)) % 10;
}
std::string LedAt(double t)
{
    const long toggles = t < 35.0 ? 0 : static_cast<long>(std::floor((t - 35.0) / 40.0)) + 1;
    return toggles % 2 ? "1" : "0";
}

// The digital LED and the seven-segment display keep nothing of their own: what they show is the
// logic words of their nodes, which the file carries, with the changes queued for them. Split at
// 190 ns, between the pattern of 180 ns (digit 9) and its segments' arrival at 195 ns, and between
// the clock's edge at 180 ns and the LED's toggle at 195 ns: the continued run over 0..210 ns
// prints every row the single run over 0..400 ns prints at 190 ns + t, cell for cell, the displays
// showing the first run's last state (8, the LED off) at its start, 9 and the LED on from 5 ns
// (200 ns) on, and at the end (400 ns) what one long run shows (9 again, the LED off), each row as
// the closed form of the stimuli says. The file is that of the same logic without the displays,
// byte for byte (they add no record and no section); with the node and output words taken out
// of it the continued run shows another state. A file cut short, or with a record where the
// circuit has none (a display record), is refused.
TEST_F(StateVariablesBatch, TheDigitalDisplaysShowAcrossTheSplitWhatOneRunShows)
{
    constexpr double kSplit = 190.0;   // ns
    Write("part.cir", DisplaysCircuit("displays.cir", "190n", "20", "Leave"));
    Write("bare.cir", DisplaysCircuit("displays_bare.cir", "190n", "20", "Leave"));
    Write("full.cir", DisplaysCircuit("displays.cir", "400n", "41", nullptr));
    ASSERT_EQ(Run("part.cir /T /NOF \"first.TNO\"\nbare.cir /T\nfull.cir /T\n"), kExitOk) << Report();
    Write("part.cir", DisplaysCircuit("displays.cir", "210n", "22", "Read"));
    ASSERT_EQ(Run("part.cir /T /NOF \"second.TNO\"\n"), kExitOk) << Report();
    const ValueTable first = TableOf("first.TNO");
    const ValueTable second = TableOf("second.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(first.rows.size(), 20u);
    ASSERT_EQ(second.rows.size(), 22u);
    ASSERT_EQ(single.rows.size(), 41u);
    ASSERT_EQ(second.headers, single.headers);
    ASSERT_EQ(second.headers.size(), 9u);
    for (size_t i = 0; i < second.rows.size(); ++i) {
        const double t = second.rows[i][0] * 1e9 + kSplit;
        SCOPED_TRACE("t = " + std::to_string(t) + " ns");
        EXPECT_NEAR(second.rows[i][0] * 1e9 + kSplit, single.rows[19 + i][0] * 1e9, 1e-6);
        EXPECT_EQ(CellsOf(second, i), CellsOf(single, 19 + i));
        EXPECT_EQ(ShownDigit(second, i), DigitAt(t));
        EXPECT_EQ(second.Texts("D(L)")[i], LedAt(t));
    }
    // The first run's last state is the continued run's first; the changes queued across the split
    // arrive at 195 ns.
    EXPECT_EQ(CellsOf(second, 0), CellsOf(first, 19));
    EXPECT_EQ(ShownDigit(second, 0), 8);
    EXPECT_EQ(second.Texts("D(L)")[0], "0");
    EXPECT_EQ(ShownDigit(second, 1), 9);
    EXPECT_EQ(second.Texts("D(L)")[1], "1");
    EXPECT_EQ(ShownDigit(second, 21), 9);
    EXPECT_EQ(ShownDigit(single, 40), 9);
    EXPECT_EQ(second.Texts("D(L)")[21], "0");
    EXPECT_EQ(single.Texts("D(L)")[40], "0");

    const std::string file = ReadBytes(dir / "part.TOP");
    EXPECT_EQ(file, ReadBytes(dir / "bare.TOP"));
    // Where the node and output words stand: before the first step and the integration data (72
    // bytes), the queued changes (18 bytes each), the time unit and the time, and the stimuli's
    // table (an entry of 24 bytes for each of their eight outputs); 18 logic nodes and 18 outputs.
    constexpr size_t kTable = 8 * 24;
    constexpr size_t kWords = 3 * 19 * 2 + 2 * 19 * 2;
    ASSERT_GT(file.size(), kFileHeader + 8 + kWords + 72 + 16 + kTable);
    const int32_t pending = IntAt(file, kFileHeader + 4);
    ASSERT_EQ(pending, 3);   // the buffers' and the flip-flop's changes of 195 ns
    const size_t times = file.size() - kTable - 16;
    double unit = 0.0;
    double time = 0.0;
    std::memcpy(&unit, file.data() + times, sizeof unit);
    std::memcpy(&time, file.data() + times + 8, sizeof time);
    EXPECT_DOUBLE_EQ(unit, 190e-9 * 1e-9);
    EXPECT_DOUBLE_EQ(time, 190e-9);
    const size_t words = times - static_cast<size_t>(pending) * 18 - 72 - kWords;
    std::string lost = file;
    lost.replace(words, kWords, std::string(kWords, '\0'));
    WriteBytes(dir / "part.TOP", lost);
    ASSERT_EQ(Run("part.cir /T /NOF \"lost.TNO\"\n"), kExitOk) << Report();
    const ValueTable other = TableOf("lost.TNO");
    ASSERT_EQ(other.rows.size(), second.rows.size());
    EXPECT_NE(CellsOf(other, 0), CellsOf(second, 0));
    EXPECT_NE(ShownDigit(other, 0), 8);

    // A record of the seven-segment family, one device and no values, where the file has none.
    std::string record(16, '\0');
    SetIntAt(record, 0, kFamilySevenSeg);
    SetIntAt(record, 4, 1);
    SetIntAt(record, 8, 1);
    std::string extra = file;
    extra.insert(words, record);
    SetIntAt(extra, kFileHeader, static_cast<int32_t>(extra.size() - kFileHeader - 4));
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        {"a file cut short", file.substr(0, file.size() - 10), "Error in loading file"},
        {"a file cut inside the words", file.substr(0, words + 20), "Error in loading file"},
        {"a display record where there is none", extra, "Obsolete state variables file."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        WriteBytes(dir / "part.TOP", r.bytes);
        std::filesystem::remove(dir / "refused.TNO");
        EXPECT_EQ(Run("part.cir /T /NOF \"refused.TNO\"\n"), kExitErrors);
        const std::string report = Report();
        EXPECT_NE(report.find(r.message), std::string::npos) << report;
        EXPECT_NE(report.find("part.TOP"), std::string::npos) << report;
        EXPECT_EQ(testdoubles::ReadText(dir, "refused.TNO").find("Waveform Values"), std::string::npos);
    }
}

// A file of the build before the displays had their place in the file (data/statefile/
// displays_older.TOP, written by that build over 0..190 ns in the Leave mode for displays_bare.cir,
// since it refused the displays) loads into the circuit with them: the continued run prints the
// single run's rows at 190 ns + t, and a file of the present build is that file byte for byte.
TEST_F(StateVariablesBatch, AFileOfTheBuildBeforeTheDisplaysLoadsIntoThem)
{
    const std::string older = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/statefile/displays_older.TOP");
    ASSERT_GT(older.size(), kFileHeader + 8);
    Write("part.cir", DisplaysCircuit("displays.cir", "210n", "22", "Read"));
    WriteBytes(dir / "part.TOP", older);
    Write("full.cir", DisplaysCircuit("displays.cir", "400n", "41", nullptr));
    ASSERT_EQ(Run("part.cir /T /NOF \"old.TNO\"\nfull.cir /T\n"), kExitOk) << Report();
    const ValueTable old = TableOf("old.TNO");
    const ValueTable single = TableOf("full.TNO");
    ASSERT_EQ(old.rows.size(), 22u);
    ASSERT_EQ(single.rows.size(), 41u);
    for (size_t i = 0; i < old.rows.size(); ++i) {
        EXPECT_EQ(CellsOf(old, i), CellsOf(single, 19 + i)) << "t = " << old.rows[i][0];
    }
    EXPECT_EQ(ShownDigit(old, 0), 8);
    EXPECT_EQ(ShownDigit(old, 21), 9);
    Write("part.cir", DisplaysCircuit("displays.cir", "190n", "20", "Leave"));
    ASSERT_EQ(Run("part.cir /T\n"), kExitOk) << Report();
    EXPECT_EQ(ReadBytes(dir / "part.TOP"), older);
}

} // namespace
