// The periodic steady state of transient runs (.PSS), run by the program in batch (data/pss):
//  - rc_sine.cir (and as a schematic, rc_schematic.cir) and rlc_sine.cir: linear circuits driven by a sine whose start-up lasts several
//    periods; every printed point, the first included, is the steady-state closed form;
//  - rectifier.cir: a half-wave rectifier with an RC load against the last period of a 60 ms
//    ngspice run (rectifier.ref, ng_rectifier.cir) and of our own 40 ms run (rectifier_long.cir);
//  - bjt_stage.cir against ngspice (bjt_stage.ref, ng_bjt_stage.cir), mos_stage.cir against its own
//    plain run (mos_stage_long.cir), and a stage of each other charge-storing family (JFET, GaAsFET,
//    EKV, IGBT) against its plain run: the devices' charges are in the sensitivity; a BSIM3 stage,
//    whose family stamps none, converges all the same;
//  - the iteration lines, the edge cases of the settings, the circuits it refuses, and the batch
//    report's statistics, which count the work of every period run.
#include "program_batch.h"
#include "reference_data.h"
#include "../common/value_table.h"
#include "app/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr double kOmega = 2.0 * std::numbers::pi * 1e3;   // the 1 kHz sine of the fixtures

struct CIterationLine {
    int iteration = 0;
    double error = 0.0;
    double best = 0.0;
};

// The RC circuit of rc_sine.cir with other .PSS settings.
std::string RcWithPss(const std::string& pss)
{
    return "RC low-pass driven by a sine\n"
           "V1 IN 0 SIN(0 1 1k)\n"
           "R1 IN OUT 1k\n"
           "C1 OUT 0 1u\n"
           ".TRAN 10u 1m\n" +
           pss +
           "\n"
           ".PRINT TRAN V(OUT)\n"
           ".END\n";
}

class PssBatch : public ProgramBatchTest {
protected:
    PssBatch() : ProgramBatchTest("pss") {}

    ValueTable Table() const
    {
        const std::vector<ValueTable> tables = ParseTables(Output());
        EXPECT_EQ(tables.size(), 1u) << Everything();
        return tables.empty() ? ValueTable{} : tables[0];
    }

    // The "PSS Iteration=%d Error=%g Best Error=%g" lines of the numeric output.
    std::vector<CIterationLine> Iterations() const
    {
        std::vector<CIterationLine> lines;
        std::istringstream text(Output());
        for (std::string line; std::getline(text, line);) {
            CIterationLine entry;
            if (std::sscanf(line.c_str(), "PSS Iteration=%d Error=%lg Best Error=%lg", &entry.iteration, &entry.error,
                            &entry.best) == 3)
                lines.push_back(entry);
        }
        return lines;
    }

    // The numbers of the circuit's statistics line in the batch report (nodes, iterations,
    // rejected, solutions, ...).
    std::vector<double> StatisticsLine() const
    {
        const std::string report = Report();
        const std::string start = "\n" + circuit + ".cir ";
        const size_t at = report.find(start);
        if (at == std::string::npos)
            return {};
        std::istringstream in(report.substr(at + 1, report.find('\n', at + 1) - at - 1));
        std::string name, label;
        in >> name >> label;
        std::vector<double> numbers;
        for (double value; in >> value;)
            numbers.push_back(value);
        return numbers;
    }

    // Every column of ours within fraction of its swing of the plain run's rows from `start` on
    // (its last period, printed as densely or more: every row of ours meets one of it).
    static void ExpectSameLastPeriod(const ValueTable& pss, const ValueTable& plain, double start, double fraction)
    {
        ASSERT_EQ(plain.headers, pss.headers);
        for (size_t c = 1; c < pss.headers.size(); ++c) {
            double low = pss.rows[0][c], high = low;
            for (const std::vector<double>& row : pss.rows) {
                low = std::min(low, row[c]);
                high = std::max(high, row[c]);
            }
            size_t at = 0;
            for (const std::vector<double>& row : pss.rows) {
                while (at < plain.rows.size() && plain.rows[at][0] < start + row[0] - 1e-12)
                    ++at;
                ASSERT_LT(at, plain.rows.size());
                ASSERT_NEAR(plain.rows[at][0], start + row[0], 1e-12);
                EXPECT_NEAR(plain.rows[at][c], row[c], fraction * (high - low)) << pss.headers[c] << " at " << row[0];
            }
        }
    }

    // The iterations converged: the last line's error is within E and no more than `most` ran.
    void ExpectConverged(size_t most) const
    {
        const std::vector<CIterationLine> lines = Iterations();
        ASSERT_FALSE(lines.empty()) << Everything();
        EXPECT_LE(lines.size(), most) << Everything();
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].iteration, static_cast<int>(i) + 1);
        EXPECT_LE(lines.back().error, 1e-6) << Everything();
        EXPECT_EQ(lines.back().best, lines.back().error);
    }
};

// V(OUT) of a sine of 1 V at 1 kHz through R into C: |H|·sin(ωt + φ), H = 1/(1 + jωRC); the same
// circuit as SPICE text (.PSS) and as a schematic (its transient window's DoPSS and PSS_ keys).
TEST_F(PssBatch, RcLowPassShowsItsSteadyStateFromTheFirstPoint)
{
    for (const char* fixture : {"rc_sine.cir", "rc_schematic.cir"}) {
        SCOPED_TRACE(fixture);
        ASSERT_EQ(RunFixture(fixture), kBatchExitOk) << Everything();
        ExpectConverged(4);
        // From the operating point (0 V) the first period ends far from its start.
        EXPECT_EQ(Iterations().front().error, 1.0);

        const std::complex<double> h = 1.0 / std::complex<double>(1.0, kOmega * 1e3 * 1e-6);
        const ValueTable table = Table();
        ASSERT_EQ(table.headers, (std::vector<std::string>{"T", "V(OUT)"}));
        ASSERT_EQ(table.rows.size(), 101u);
        // The plain run starts at 0 V; the steady state at −0.155 V. Within 0.5 % of the amplitude
        // (the integration error of 10 µs steps).
        EXPECT_NEAR(table.rows[0][1], std::abs(h) * std::sin(std::arg(h)), 0.005 * std::abs(h));
        for (const std::vector<double>& row : table.rows)
            EXPECT_NEAR(row[1], std::abs(h) * std::sin(kOmega * row[0] + std::arg(h)), 0.005 * std::abs(h))
                << "at " << row[0];
    }
}

// Retrace cannot carry a shooting run on: the run leaves its state instead (the listing of the
// limits says Leave) and shows the same steady state.
TEST_F(PssBatch, RetraceBecomesLeave)
{
    ASSERT_EQ(RunFixture("rc_sine.cir", "/T /STATEVAR Retrace"), kBatchExitOk) << Everything();
    EXPECT_TRUE(OutputHas("State Variables          Leave\n")) << Everything();
    ExpectConverged(4);
    const std::complex<double> h = 1.0 / std::complex<double>(1.0, kOmega * 1e3 * 1e-6);
    EXPECT_NEAR(Table().rows[0][1], std::abs(h) * std::sin(std::arg(h)), 0.005 * std::abs(h));
}

// The current of a series R, L, C and the voltage across C: I = V/Z, Z = R + j(ωL − 1/(ωC)).
TEST_F(PssBatch, SeriesRlcShowsItsSteadyStateWithTheInductorCurrent)
{
    ASSERT_EQ(RunFixture("rlc_sine.cir"), kBatchExitOk) << Everything();
    ExpectConverged(4);
    const double r = 10.0, l = 10e-3, c = 1e-6;
    const std::complex<double> current = 1.0 / std::complex<double>(r, kOmega * l - 1.0 / (kOmega * c));
    const std::complex<double> vc = current / std::complex<double>(0.0, kOmega * c);
    const ValueTable table = Table();
    ASSERT_EQ(table.headers, (std::vector<std::string>{"T", "V(OUT)", "I(L1)"}));
    ASSERT_EQ(table.rows.size(), 201u);
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[1], std::abs(vc) * std::sin(kOmega * row[0] + std::arg(vc)), 0.005 * std::abs(vc))
            << "at " << row[0];
        EXPECT_NEAR(row[2], std::abs(current) * std::sin(kOmega * row[0] + std::arg(current)),
                    0.005 * std::abs(current))
            << "at " << row[0];
    }
}

// The last period of a 60 ms ngspice run and of our own 40 ms run (the load takes some thirty
// periods to settle) against the periodic steady state, each within 0.5 % of the ripple (both
// agree within 0.08 %). The Newton steps on the start converge quadratically: a few iterations.
TEST_F(PssBatch, RectifierMatchesTheLastPeriodOfLongRuns)
{
    ASSERT_EQ(RunFixture("rectifier.cir"), kBatchExitOk) << Everything();
    ExpectConverged(5);
    // One stabilization period leaves the load far from its steady state.
    EXPECT_GT(Iterations().front().error, 0.1) << Everything();
    const ValueTable pss = Table();
    ASSERT_EQ(pss.headers, (std::vector<std::string>{"T", "V(OUT)"}));
    const std::vector<std::vector<double>> reference = referencedata::Reference("pss", "rectifier.ref");
    ASSERT_EQ(reference.size(), 50u);
    // The reference prints every 20 µs, the run every 2 µs: every tenth row meets it.
    ValueTable sampled;
    sampled.headers = pss.headers;
    for (size_t i = 10; i < pss.rows.size(); i += 10)
        sampled.rows.push_back(pss.rows[i]);
    referencedata::ExpectFollows(sampled, reference, 0.005, 1e-12);

    ASSERT_EQ(RunFixture("rectifier_long.cir"), kBatchExitOk) << Everything();
    ExpectSameLastPeriod(pss, Table(), 39e-3, 0.005);
}

// A bipolar stage against the last period of a 300 ms ngspice run (bjt_stage.ref), within 0.5 % of
// each node's swing (they agree within 0.2 %). The device's charges are in the sensitivity: the
// Newton steps converge in a few iterations (without the bipolar's stamps this circuit needs twelve).
TEST_F(PssBatch, BipolarStageMatchesNgspiceInAFewIterations)
{
    ASSERT_EQ(RunFixture("bjt_stage.cir"), kBatchExitOk) << Everything();
    ExpectConverged(5);
    const ValueTable pss = Table();
    ASSERT_EQ(pss.headers, (std::vector<std::string>{"T", "V(C)", "V(E)"}));
    ASSERT_EQ(pss.rows.size(), 201u);
    // The reference prints every 2 µs, the run every 0.5 µs.
    ValueTable sampled;
    sampled.headers = pss.headers;
    for (size_t i = 4; i < pss.rows.size(); i += 4)
        sampled.rows.push_back(pss.rows[i]);
    referencedata::ExpectFollows(sampled, referencedata::Reference("pss", "bjt_stage.ref"), 0.005, 1e-12);
}

// A MOSFET stage whose slowest charge is its own gate's: against its last period of a plain run over
// ten periods within 0.5 % of each swing. Its Meyer and overlap charges are in the sensitivity, so
// the first Newton step already lands within 0.5 % (without them: 3.5 %).
TEST_F(PssBatch, MosfetStageFollowsItsLongRunAndItsGateChargesCount)
{
    ASSERT_EQ(RunFixture("mos_stage.cir"), kBatchExitOk) << Everything();
    ExpectConverged(6);
    ASSERT_GE(Iterations().size(), 2u);
    EXPECT_LT(Iterations()[1].error, 0.005) << Everything();
    const ValueTable pss = Table();
    ASSERT_EQ(pss.headers, (std::vector<std::string>{"T", "V(D)", "V(G)"}));
    ASSERT_EQ(RunFixture("mos_stage_long.cir"), kBatchExitOk) << Everything();
    const ValueTable plain = Table();
    ExpectSameLastPeriod(pss, plain, 9e-6, 0.005);
}

// The other charge-storing families in one stage each: a sine through RG onto the gate (CG and the
// device's gate charges), RD and CL at the drain. The shooting converges quadratically in three or
// four iterations (the JFET stage needed more than ten while the start's device charges came from
// their last load instead of the start state) and the period follows the last period of a plain
// run of 20 periods within 1 % of each swing.
TEST_F(PssBatch, EachChargeStoringFamilyConvergesToItsPlainRunsLastPeriod)
{
    const struct {
        const char* name;
        const char* sine;   // offset and amplitude
        const char* supply;
        const char* device;
        const char* dialect;   // the text's trailer line
    } cases[] = {
        {"jfet", "-1 0.5", "10", "J1 D G 0 JN\n.MODEL JN NJF(VTO=-2 BETA=1E-3 LAMBDA=0.01 CGS=500P CGD=200P PB=0.8 IS=1E-14)", ""},
        {"gaasfet", "-1 0.5", "5",
         "B1 D G 0 MS\n.MODEL MS GASFET(LEVEL=2 VTO=-2 BETA=2.5M B=0.8 ALPHA=2.2 LAMBDA=0.04 IS=1E-14 VBI=0.9 CGS=500P "
         "CGD=200P CDS=100P)",
         ""},
        {"ekv", "1 0.5", "3",
         "M1 D G 0 0 NE L=1U W=100U\n.MODEL NE NMOS LEVEL=44 VTO=0.5 KP=100U GAMMA=0.6 PHI=0.7 LAMBDA=0.5 CGSO=2N CGDO=2N",
         ""},
        {"igbt", "6 1", "50", "Z1 D G 0 ZDEF\n.MODEL ZDEF NIGBT", ";$SpiceType=PSPICE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stage = std::string(c.name) + " stage\nV1 IN 0 SIN(" + c.sine + " 100k)\nVDD VDD 0 " + c.supply +
                                  "\nRG IN G 10k\nCG G 0 1n\nRD VDD D 1k\nCL D 0 1n\n" + c.device +
                                  "\n.OPTIONS RELTOL=1e-5\n";
        const std::string end = ".PRINT TRAN V(D) V(G)\n.END\n" + std::string(c.dialect);
        ASSERT_EQ(RunText(std::string(c.name) + ".cir", stage + ".TRAN 50n 10u\n.PSS N=0 I=10 E=10u\n" + end),
                  kBatchExitOk)
            << Everything();
        const std::vector<CIterationLine> lines = Iterations();
        ASSERT_FALSE(lines.empty()) << Everything();
        EXPECT_LE(lines.size(), 4u) << Everything();
        EXPECT_LE(lines.back().error, 10e-6) << Everything();
        const ValueTable pss = Table();
        ASSERT_EQ(RunText(std::string(c.name) + "_long.cir", stage + ".TRAN 50n 200u 190u 50n\n" + end), kBatchExitOk)
            << Everything();
        ExpectSameLastPeriod(pss, Table(), 190e-6, 0.01);
    }
}

// The BSIM families stamp no charge derivatives: a BSIM3 stage still reaches its steady state, only
// with a Newton step that leaves its gate charges out (linear convergence, some tens per step).
TEST_F(PssBatch, ABsimStageConvergesWithoutItsChargeStamps)
{
    WriteBytes(dir / "cmos035.lib", referencedata::DataText("bsim3", "cmos035.lib"));
    ASSERT_EQ(RunText("bsim3.cir", "BSIM3 common-source stage\n"
                                   ".inc cmos035.lib\n"
                                   "V1 IN 0 SIN(0.9 0.2 100k)\n"
                                   "VDD VDD 0 3.3\n"
                                   "RG IN G 10k\n"
                                   "CG G 0 1n\n"
                                   "RD VDD D 10k\n"
                                   "M1 D G 0 0 n35 L=0.35u W=100u AD=10p AS=10p PD=22u PS=22u\n"
                                   "CL D 0 1n\n"
                                   ".OPTIONS RELTOL=1e-5\n"
                                   ".TRAN 50n 10u\n"
                                   ".PSS N=0 I=10 E=10u\n"
                                   ".PRINT TRAN V(D) V(G)\n"
                                   ".END\n"),
              kBatchExitOk)
        << Everything();
    const std::vector<CIterationLine> lines = Iterations();
    ASSERT_GE(lines.size(), 2u) << Everything();
    EXPECT_LE(lines.size(), 6u) << Everything();
    EXPECT_LE(lines.back().error, 10e-6) << Everything();
}

// Without capacitors and inductors nothing is carried from one period to the next: the first
// iteration meets the error test with error 0.
TEST_F(PssBatch, ACircuitWithoutStorageConvergesAtOnce)
{
    ASSERT_EQ(RunText("divider.cir", "Resistive divider\n"
                                     "V1 IN 0 SIN(0 1 1k)\n"
                                     "R1 IN OUT 1k\n"
                                     "R2 OUT 0 1k\n"
                                     ".TRAN 10u 1m\n"
                                     ".PSS N=1 I=5 E=1u\n"
                                     ".PRINT TRAN V(OUT)\n"
                                     ".END\n"),
              kBatchExitOk)
        << Everything();
    const std::vector<CIterationLine> lines = Iterations();
    ASSERT_EQ(lines.size(), 1u) << Everything();
    EXPECT_EQ(lines[0].error, 0.0);
    EXPECT_EQ(lines[0].best, 0.0);
    EXPECT_TRUE(OutputHas("PSS Iteration=1 Error=0 Best Error=0\n")) << Everything();
    // Within 0.1 % of the amplitude: the printed rows lie between the accepted points.
    for (const std::vector<double>& row : Table().rows)
        EXPECT_NEAR(row[1], 0.5 * std::sin(kOmega * row[0]), 5e-4) << "at " << row[0];
}

// A circuit whose only storage is a device's charge: a diode whose transit time (TT = 0.3 ms) keeps
// charge from one period of the 1 kHz sine to the next, with no capacitor or inductor. Its node
// voltages are tested in their place: the period from the operating point is not yet steady, and
// the shooting goes on to the plain run's last period (it used to pass at once with error 0 and
// show that first period).
TEST_F(PssBatch, ACircuitThatStoresOnlyDeviceChargesTestsItsNodes)
{
    const std::string circuit = "Diode with a long transit time\n"
                                "V1 IN 0 SIN(0 2 1k)\n"
                                "R1 IN A 1k\n"
                                "D1 A 0 DTT\n"
                                ".MODEL DTT D(IS=1E-14 TT=0.3M)\n"
                                ".OPTIONS RELTOL=1e-5\n";
    const std::string end = ".PRINT TRAN V(A)\n.END\n";
    ASSERT_EQ(RunText("tt.cir", circuit + ".TRAN 5u 1m\n.PSS N=0 I=10 E=1m\n" + end), kBatchExitOk) << Everything();
    const std::vector<CIterationLine> lines = Iterations();
    ASSERT_GE(lines.size(), 2u) << Everything();
    EXPECT_GT(lines[0].error, 1e-3) << Everything();
    EXPECT_LE(lines.back().error, 1e-3) << Everything();
    const ValueTable pss = Table();
    ASSERT_EQ(RunText("tt_long.cir", circuit + ".TRAN 5u 20m 19m 5u\n" + end), kBatchExitOk) << Everything();
    ExpectSameLastPeriod(pss, Table(), 19e-3, 0.01);
}

// With no stabilization periods the first iteration starts from the operating point (0 V across
// C1: its relative change is 1); one stabilization period starts it one period later.
TEST_F(PssBatch, StabilizationPeriodsMoveTheFirstStart)
{
    ASSERT_EQ(RunText("rc0.cir", RcWithPss(".PSS N=0 I=10 E=1u")), kBatchExitOk) << Everything();
    ASSERT_FALSE(Iterations().empty()) << Everything();
    EXPECT_EQ(Iterations().front().error, 1.0);
    const double fromOperatingPoint = Table().rows[0][1];

    ASSERT_EQ(RunText("rc1.cir", RcWithPss(".PSS N=1 I=10 E=1u")), kBatchExitOk) << Everything();
    ASSERT_FALSE(Iterations().empty()) << Everything();
    EXPECT_LT(Iterations().front().error, 1.0);
    EXPECT_GT(Iterations().front().error, 0.0);
    ExpectConverged(4);
    // Both find the same steady state.
    EXPECT_NEAR(Table().rows[0][1], fromOperatingPoint, 1e-4);
}

// Every period run counts: the shooting run's points and iterations are those of its iterations
// and its final run together, several times a plain run's.
TEST_F(PssBatch, TheStatisticsLineCountsEveryPeriodRun)
{
    ASSERT_EQ(RunText("plain.cir", RcWithPss("")), kBatchExitOk) << Everything();
    const std::vector<double> plain = StatisticsLine();
    ASSERT_GE(plain.size(), 4u) << Report();
    ASSERT_EQ(RunText("shot.cir", RcWithPss(".PSS N=1 I=10 E=1u")), kBatchExitOk) << Everything();
    const std::vector<double> shot = StatisticsLine();
    ASSERT_GE(shot.size(), 4u) << Report();
    // One stabilization period, the iterations and the final run.
    const double runs = 1.0 + static_cast<double>(Iterations().size()) + 1.0;
    EXPECT_GE(shot[3], 0.9 * runs * plain[3]) << Report();   // solutions
    EXPECT_GE(shot[1], 0.9 * runs * plain[1]) << Report();   // iterations
}

// Settings and circuits the periodic steady state refuses: the message, exit 2, no iteration.
TEST_F(PssBatch, RefusedSettingsAndCircuitsEndTheRunWithTheirMessage)
{
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"bad_error.cir", RcWithPss(".PSS N=1 I=5 E=abc"), "Error Unknown identifier 'ABC'."},
        {"bad_periods.cir", RcWithPss(".PSS N=(1 I=5 E=1u"), "Error "},
        {"no_iterations.cir", RcWithPss(".PSS N=1 I=0 E=1u"),
         "Error The periodic steady state needs at least one iteration: Maximum Iterations is 0, so no run would "
         "give its waveforms."},
        {"digital.cir",
         "Digital inverter\n"
         "U1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 0.5MS 1\n"
         "U2 INV $G_DPWR $G_DGND A B D_INV IO_STD\n"
         "V1 IN 0 SIN(0 1 1k)\n"
         "R1 IN 0 1k\n"
         ".MODEL D_INV UGATE\n"
         ".MODEL IO_STD UIO\n"
         ".TRAN 10u 1m\n"
         ".PSS N=1 I=5 E=1u\n"
         ".PRINT TRAN V(IN) D(B)\n"
         ".END\n",
         "Error PSS can not be run with circuits containing digital elements."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunText(c.name, c.text), kBatchExitErrors) << Everything();
        EXPECT_TRUE(ReportHas(std::string(c.name) + "   " + c.message) ||
                    ReportHas(std::string(c.name) + " " + c.message))
            << Everything();
        EXPECT_TRUE(Iterations().empty()) << Everything();
    }
}

// More than 1000 unknowns: the warning names the limit and the count, and the run goes on (here to
// the refusal of its digital part, which keeps the test short).
TEST_F(PssBatch, ALargeCircuitIsWarnedAbout)
{
    std::string text = "Resistor ladder of 1200 nodes with a digital stimulus\n"
                       "V1 N0 0 SIN(0 1 1k)\n";
    for (int i = 1; i <= 1200; ++i)
        text += "R" + std::to_string(i) + " N" + std::to_string(i - 1) + " N" + std::to_string(i) + " 1\n";
    text += "R0 N1200 0 1k\n"
            "U1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 0.5MS 1\n"
            ".MODEL IO_STD UIO\n"
            ".TRAN 10u 1m\n"
            ".PSS N=1 I=5 E=1u\n"
            ".PRINT TRAN V(N1)\n"
            ".END\n";
    EXPECT_EQ(RunText("ladder.cir", text), kBatchExitErrors) << Everything();
    EXPECT_TRUE(ReportHas("Using PSS with a circuit this large may run very slowly.")) << Everything();
    EXPECT_TRUE(ReportHas("Recommended maximum number of equations is 1000. This circuit has ")) << Everything();
    EXPECT_TRUE(ReportHas("PSS can not be run with circuits containing digital elements.")) << Everything();
}

} // namespace
