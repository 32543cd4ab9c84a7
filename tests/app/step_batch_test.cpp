// Stepped runs through the built program: every case of a .STEP (or of a .TEMP list) is a branch
// of the analysis with a table of its own in the numeric output, its branch header naming the
// stepped values.
//  - an RC low-pass over five resistances, by LIST, LIN, DEC and OCT and through its resistor
//    model's R: each transient table against the step response 1 - exp(-t/RC), each AC table
//    against |H| = 1/sqrt(1 + (wRC)^2) and its phase -atan(wRC), within 1e-3 (of the 1 V swing, of
//    |H|, of a degree);
//  - a bipolar stage over three temperatures (.TEMP list and .STEP TEMP) and over three BF values
//    against ngspice-39 runs of each value (data/step/*.ref, which say how they were made), within
//    1 mV of a collector swing near 1 V (the cases lie 0.18 V and more apart);
//  - two nested quantities give every pair, the last varying fastest;
//  - a symbol stepped with .STEP PARAM in the transient and the AC analysis; a source's function
//    parameters (sin.va, pulse.i2) against the closed form of the driven divider;
//  - a DC sweep and the noise of a divider per case against their closed forms;
//  - V(OUT)@3 in a .PRINT row reads case 3's curve in every case's table; V(OUT)-V(OUT)@2 written
//    without blanks is one column (in the transient, AC and DC tables) against the closed forms;
//  - the batch report's line counts the iterations and points of every case;
//  - what cannot be stepped stops the run with its message and exit code 2, and the next batch
//    line still runs;
//  - a part's instance values (value.area of a diode, a bipolar and a JFET, value.w and value.l of a
//    level 1 and a BSIM3 MOSFET) and a MOSFET model's RD from 0 and back to 0 (a new netlist where
//    a change makes or removes the drain's internal node) against ngspice-39 run once per value
//    (data/step/*.ref), within 1e-5 V; a resistor's TC1 at 100 degrees, a lossless line's TD, Z0
//    and F and a lossy line's length against their closed forms; a current source's sin.ia and a
//    source's ac.magval (in AC only) against the driven divider, a K device's coupling by hand and
//    BSIM3's NQSMOD and ACNQSMOD against the parts beside them whose lines give them; what each
//    family does not offer refused with 13278.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;
using valuetable::Words;

constexpr double kCapacitance = 1e-6;

class StepBatch : public ::testing::Test {
protected:
    // Writes the circuit and runs it with each option (/T, /A, /D) in one batch; the exit code.
    int Run(const std::string& text, const std::string& options = "/T")
    {
        WriteBytes(dir / "circuit.cir", text);
        std::string batch;
        for (const std::string& option : Words(options))
            batch += "circuit.cir " + option + "\n";
        WriteBytes(dir / "runs.bat", batch);
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    std::vector<ValueTable> Tables(const std::string& extension) const
    {
        return ParseTables(Text("circuit." + extension));
    }
    // The branch-header lines of the output's cases in order: the text between "*** " and " ***" of
    // each box line that holds one of the stepped names.
    std::vector<std::string> CaseLabels(const std::string& extension, const std::string& name) const
    {
        std::vector<std::string> labels;
        const std::string text = Text("circuit." + extension);
        for (size_t at = text.find("*** "); at != std::string::npos; at = text.find("*** ", at + 1)) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end - at);
            const std::vector<std::string> words = Words(line);
            if (words.size() == 3 && words[1].rfind(name + "=", 0) == 0)
                labels.push_back(words[1]);
            at = end;
        }
        return labels;
    }

    TempDir dir;
};

// An RC low-pass driven by a 1 V step at T=0 (and 1 V AC); the statements follow.
std::string StepRcCircuit(const std::string& statements)
{
    return "stepped rc\nV1 IN 0 PULSE(0 1 0 1N 1N 1 2) AC 1\nR1 IN OUT RMOD 1K\nC1 OUT 0 1U\n"
           ".MODEL RMOD RES(R=1)\n.TRAN 0.1M 4M 0 10U\n.AC DEC 5 10 100K\n.PRINT TRAN V(OUT)\n"
           ".PRINT AC VM(OUT) VP(OUT)\n" +
           statements + "\n.END\n";
}

void ExpectStepResponse(const ValueTable& table, double ohms, const std::string& trace)
{
    const std::vector<double> t = table.Values("T");
    const std::vector<double> v = table.Values("V(OUT)");
    ASSERT_EQ(t.size(), 41u) << trace;
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_NEAR(v[i], 1.0 - std::exp(-t[i] / (ohms * kCapacitance)), 1e-3) << trace << " t=" << t[i];
}

void ExpectLowPass(const ValueTable& table, double ohms, const std::string& trace)
{
    ASSERT_EQ(table.headers.size(), 3u) << trace;
    ASSERT_EQ(table.rows.size(), 21u) << trace;
    for (const std::vector<double>& row : table.rows) {
        const double wrc = kTwoPi * row[0] * ohms * kCapacitance;
        EXPECT_NEAR(row[1], 1.0 / std::sqrt(1.0 + wrc * wrc), 1e-3) << trace << " f=" << row[0];
        EXPECT_NEAR(row[2], -std::atan(wrc) * 180.0 / 3.141592653589793, 1e-3) << trace << " f=" << row[0];
    }
}

struct SweepForm {
    const char* name;
    const char* statement;
    std::vector<double> ohms;       // R1 in each case
    std::vector<std::string> labels;   // the branch headers' lines, in case order
};

TEST_F(StepBatch, FiveResistancesGiveFiveTransientAndFiveACBranches)
{
    const SweepForm forms[] = {
        {"list",
         ".STEP R1 LIST 1K 2K 3K 4K 5K",
         {1e3, 2e3, 3e3, 4e3, 5e3},
         {"R1=1K", "R1=2K", "R1=3K", "R1=4K", "R1=5K"}},
        // A range's values are written in the look of its From and To texts.
        {"linear",
         ".STEP LIN R1 1K 5K 1K",
         {1e3, 2e3, 3e3, 4e3, 5e3},
         {"R1=1K", "R1=2K", "R1=3K", "R1=4K", "R1=5K"}},
        // Two points per decade: the factor sqrt(10).
        {"decades",
         ".STEP DEC R1 1K 100K 2",
         {1e3, 3162.2776601683795, 1e4, 31622.776601683795, 1e5},
         {"R1=1K", "R1=3.16228K", "R1=10K", "R1=31.6228K", "R1=100K"}},
        {"octaves",
         ".STEP OCT R1 1K 16K 1",
         {1e3, 2e3, 4e3, 8e3, 16e3},
         {"R1=1K", "R1=2K", "R1=4K", "R1=8K", "R1=16K"}},
        {"plain numbers",
         ".STEP LIN R1 1000 5000 1000",
         {1e3, 2e3, 3e3, 4e3, 5e3},
         {"R1=1000", "R1=2000", "R1=3000", "R1=4000", "R1=5000"}},
        // Different suffixes: each value its own.
        {"mixed suffixes",
         ".STEP LIN R1 1K 0.005MEG 1K",
         {1e3, 2e3, 3e3, 4e3, 5e3},
         {"R1=1K", "R1=2K", "R1=3K", "R1=4K", "R1=5K"}},
        // The model's R multiplies the element's 1K.
        {"model parameter",
         ".STEP RES RMOD(R) LIST 1 2 3 4 5",
         {1e3, 2e3, 3e3, 4e3, 5e3},
         {"RMOD.R=1", "RMOD.R=2", "RMOD.R=3", "RMOD.R=4", "RMOD.R=5"}},
    };
    for (const SweepForm& form : forms) {
        SCOPED_TRACE(form.name);
        ASSERT_EQ(Run(StepRcCircuit(form.statement), "/T /A"), kExitOk) << Report();
        const std::vector<ValueTable> transient = Tables("TNO");
        const std::vector<ValueTable> ac = Tables("ANO");
        ASSERT_EQ(transient.size(), 5u) << Text("circuit.TNO");
        ASSERT_EQ(ac.size(), 5u) << Text("circuit.ANO");
        const std::string labelName = form.labels[0].substr(0, form.labels[0].find('='));
        EXPECT_EQ(CaseLabels("TNO", labelName), form.labels);
        EXPECT_EQ(CaseLabels("ANO", labelName), form.labels);
        for (size_t c = 0; c < 5; ++c) {
            ExpectStepResponse(transient[c], form.ohms[c], "transient case " + std::to_string(c + 1));
            ExpectLowPass(ac[c], form.ohms[c], "AC case " + std::to_string(c + 1));
        }
    }
}

// A DC sweep of a divider with its upper resistor stepped: V(OUT) = V1 · 1K / (R1 + 1K) in each
// case's table.
TEST_F(StepBatch, ADCSweepRunsOnceForEveryStepValue)
{
    ASSERT_EQ(Run("divider\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 1K\n.DC V1 0 2 0.5\n.PRINT DC V(OUT)\n"
                  ".STEP R1 LIST 1K 3K\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    const std::vector<ValueTable> tables = Tables("DNO");
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.DNO");
    EXPECT_EQ(CaseLabels("DNO", "R1"), (std::vector<std::string>{"R1=1K", "R1=3K"}));
    for (size_t c = 0; c < 2; ++c) {
        const double upper = c == 0 ? 1e3 : 3e3;
        ASSERT_EQ(tables[c].rows.size(), 5u) << "case " << c + 1;
        for (const std::vector<double>& row : tables[c].rows)
            EXPECT_NEAR(row[1], row[0] * 1e3 / (upper + 1e3), 1e-9) << "case " << c + 1 << " V1=" << row[0];
    }
}

// The noise of a divider over two temperatures and two lower resistors (the temperature the outer
// loop): ONOISE = sqrt(4kT (R1 || R2)), INOISE = ONOISE (R1 + R2) / R2, within 2e-6 (the table's
// six digits), with the program's Boltzmann constant 1.3806226e-23 J/K.
TEST_F(StepBatch, NoiseFollowsTheSteppedResistorAndTemperature)
{
    ASSERT_EQ(Run("divider noise\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\nR2 OUT 0 1K\n.AC DEC 1 1K 100K\n"
                  ".NOISE V(OUT) V1\n.PRINT NOISE ONOISE INOISE\n.TEMP 27 127\n.STEP R2 LIST 1K 3K\n.END\n",
                  "/A"),
              kExitOk)
        << Report();
    const std::vector<ValueTable> tables = Tables("ANO");
    ASSERT_EQ(tables.size(), 4u) << Text("circuit.ANO");
    constexpr double kFourBoltzmann = 4.0 * 1.3806226e-23;
    for (size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE("case " + std::to_string(c + 1));
        const double kelvin = (c < 2 ? 27.0 : 127.0) + 273.15;
        const double lower = c % 2 == 0 ? 1e3 : 3e3;
        const double onoise = std::sqrt(kFourBoltzmann * kelvin * 1e3 * lower / (1e3 + lower));
        const std::vector<double> out = tables[c].Values("ONOISE");
        const std::vector<double> in = tables[c].Values("INOISE");
        ASSERT_EQ(out.size(), 3u);
        ASSERT_EQ(in.size(), 3u);
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], onoise, 2e-6 * onoise);
            EXPECT_NEAR(in[i], onoise * (1e3 + lower) / lower, 2e-6 * onoise * (1e3 + lower) / lower);
        }
    }
}

// A source's function parameters: the sine's amplitude of a voltage source and the pulse level of a
// current source (named with 'i': pulse.i2). V(OUT) = VA/2 sin(2 pi 1k t) + 500 I(t), I(t) = I2 from
// 0.2 ms to 0.5 ms; the points away from the pulse's edges within 1e-4 V.
TEST_F(StepBatch, SourceFunctionParametersAreStepped)
{
    ASSERT_EQ(Run("sources\nV1 IN 0 SIN(0 1 1K)\nR1 IN OUT 1K\nR2 OUT 0 1K\nI1 0 OUT PULSE(0 1M 0.2M 1N 1N 0.3M 1)\n"
                  ".TRAN 0.1M 1M 0 1U\n.STEP V1(SIN.VA) LIST 1 2\n.STEP I1(PULSE.I2) LIST 1M 2M\n.PRINT TRAN V(OUT)\n"
                  ".END\n"),
              kExitOk)
        << Report();
    const std::vector<ValueTable> tables = Tables("TNO");
    ASSERT_EQ(tables.size(), 4u) << Text("circuit.TNO");
    EXPECT_EQ(CaseLabels("TNO", "V1.SIN.VA"),
              (std::vector<std::string>{"V1.SIN.VA=1", "V1.SIN.VA=1", "V1.SIN.VA=2", "V1.SIN.VA=2"}));
    for (size_t c = 0; c < 4; ++c) {
        const double amplitude = c < 2 ? 1.0 : 2.0;
        const double level = c % 2 == 0 ? 1e-3 : 2e-3;
        const std::vector<double> t = tables[c].Values("T");
        const std::vector<double> v = tables[c].Values("V(OUT)");
        ASSERT_EQ(t.size(), 11u);
        for (size_t i = 0; i < t.size(); ++i) {
            if (std::fabs(t[i] - 0.2e-3) < 1e-9 || std::fabs(t[i] - 0.5e-3) < 1e-9)
                continue;
            const double current = t[i] > 0.2e-3 && t[i] < 0.5e-3 ? level : 0.0;
            EXPECT_NEAR(v[i], 0.5 * amplitude * std::sin(kTwoPi * 1e3 * t[i]) + 500.0 * current, 1e-4)
                << "case " << c + 1 << " t=" << t[i];
        }
    }
}

// Two nested quantities: every pair, the last statement varying fastest.
TEST_F(StepBatch, NestedQuantitiesGiveEveryPair)
{
    ASSERT_EQ(Run(StepRcCircuit(".STEP R1 LIST 1K 2K 3K\n.STEP C1 LIST 1U 2U"), "/T"), kExitOk) << Report();
    const std::vector<ValueTable> tables = Tables("TNO");
    ASSERT_EQ(tables.size(), 6u) << Text("circuit.TNO");
    EXPECT_EQ(CaseLabels("TNO", "R1"), (std::vector<std::string>{"R1=1K", "R1=1K", "R1=2K", "R1=2K", "R1=3K", "R1=3K"}));
    EXPECT_EQ(CaseLabels("TNO", "C1"), (std::vector<std::string>{"C1=1U", "C1=2U", "C1=1U", "C1=2U", "C1=1U", "C1=2U"}));
    for (size_t c = 0; c < 6; ++c) {
        const double ohms = 1e3 * static_cast<double>(c / 2 + 1);
        const double farads = 1e-6 * static_cast<double>(c % 2 + 1);
        // The same response with the RC product in place of ohms times 1 uF.
        ExpectStepResponse(tables[c], ohms * farads / kCapacitance, "case " + std::to_string(c + 1));
    }
}

TEST_F(StepBatch, AStepppedSymbolReachesThePartsThatUseIt)
{
    const std::string text = "stepped symbol\n.PARAM RV=1K\nV1 IN 0 PULSE(0 1 0 1N 1N 1 2) AC 1\nR1 IN OUT {RV}\n"
                             "C1 OUT 0 1U\n.TRAN 0.1M 4M 0 10U\n.AC DEC 5 10 100K\n.PRINT TRAN V(OUT)\n"
                             ".PRINT AC VM(OUT) VP(OUT)\n.STEP PARAM RV LIST 1K 4K\n.END\n";
    ASSERT_EQ(Run(text, "/T /A"), kExitOk) << Report();
    const std::vector<ValueTable> transient = Tables("TNO");
    const std::vector<ValueTable> ac = Tables("ANO");
    ASSERT_EQ(transient.size(), 2u) << Text("circuit.TNO");
    ASSERT_EQ(ac.size(), 2u) << Text("circuit.ANO");
    EXPECT_EQ(CaseLabels("TNO", "RV"), (std::vector<std::string>{"RV=1K", "RV=4K"}));
    for (size_t c = 0; c < 2; ++c) {
        const double ohms = c == 0 ? 1e3 : 4e3;
        ExpectStepResponse(transient[c], ohms, "transient case " + std::to_string(c + 1));
        ExpectLowPass(ac[c], ohms, "AC case " + std::to_string(c + 1));
    }
}

// Each case of a stepped bias solves its own operating point, and its small-signal stamps (those
// kept from one frequency to the next among them) are that point's: every case's AC table equals
// the table of a run at its bias alone, to the printed digits. A MOSFET, a bipolar transistor and a
// diode, whose conductances and capacitances all move with the bias.
TEST_F(StepBatch, SteppedBiasesStampTheirOwnOperatingPoints)
{
    const auto circuit = [](const std::string& bias, const std::string& statements) {
        return "stepped bias\n.PARAM VB=" + bias +
               "\nVDD VDD 0 DC 5\nVG G 0 DC {VB} AC 1\nRD VDD D 10K\n"
               "M1 D G 0 0 NM W=10U L=1U AD=20P AS=20P PD=20U PS=20U\nCL D 0 50F\n"
               "RB G B 20K\nQ1 C B 0 QN\nRC VDD C 5K\nD1 C 0 DM\n"
               ".MODEL NM NMOS (LEVEL=1 VTO=0.7 KP=50U LAMBDA=0.02 GAMMA=0.4 CJ=3E-4 CGSO=3E-10 CGDO=3E-10 TOX=20N)\n"
               ".MODEL QN NPN (IS=1E-15 BF=100 VAF=50 RB=100 CJE=1P CJC=0.5P TF=0.1N)\n"
               ".MODEL DM D (IS=1E-14 CJO=2P)\n"
               ".AC DEC 3 1MEG 10G\n.PRINT AC VR(D) VI(D) VR(C) VI(C)\n" +
               statements + ".END\n";
    };
    ASSERT_EQ(Run(circuit("1.2", ".STEP PARAM VB LIST 1.2 1.5 0.9\n"), "/A"), kExitOk) << Report();
    const std::vector<ValueTable> stepped = Tables("ANO");
    ASSERT_EQ(stepped.size(), 3u) << Text("circuit.ANO");
    const char* biases[] = {"1.2", "1.5", "0.9"};
    for (size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(biases[c]);
        ASSERT_EQ(Run(circuit(biases[c], ""), "/A"), kExitOk) << Report();
        const std::vector<ValueTable> alone = Tables("ANO");
        ASSERT_EQ(alone.size(), 1u) << Text("circuit.ANO");
        ASSERT_EQ(alone[0].rows.size(), stepped[c].rows.size());
        ASSERT_EQ(alone[0].rows.size(), 13u);   // 3 a decade from 1 MHz to 10 GHz
        for (size_t r = 0; r < alone[0].rows.size(); ++r)
            for (size_t k = 0; k < alone[0].rows[r].size(); ++k)
                EXPECT_NEAR(stepped[c].rows[r][k], alone[0].rows[r][k], 1e-6 * std::fabs(alone[0].rows[r][k]) + 1e-12)
                    << "row " << r << " column " << k;
    }
    // The cases differ from each other: a kept stamp of the first case would be seen.
    EXPECT_GT(std::fabs(stepped[1].rows[0][1] - stepped[0].rows[0][1]), 0.1);
}

// V(OUT)@3 is case 3's V(OUT) in every case's table, at each case's own times.
TEST_F(StepBatch, ARowOfTheThirdCaseReadsItsCurveInEveryCase)
{
    // With the operating-point reports, which come as each case runs: every table has its header.
    std::string text = StepRcCircuit(".STEP R1 LIST 1K 2K 3K 4K 5K\n.OP");
    // Also inside a call: the reference keeps the call's parenthesis.
    text.replace(text.find(".PRINT TRAN V(OUT)"), 18, ".PRINT TRAN V(OUT) V(OUT)@3 ABS(V(OUT)@3)");
    ASSERT_EQ(Run(text, "/T"), kExitOk) << Report();
    const std::vector<ValueTable> tables = Tables("TNO");
    ASSERT_EQ(tables.size(), 5u) << Text("circuit.TNO");
    EXPECT_EQ(CaseLabels("TNO", "R1"),
              (std::vector<std::string>{"R1=1K", "R1=2K", "R1=3K", "R1=4K", "R1=5K"}))
        << Text("circuit.TNO");
    for (size_t c = 0; c < 5; ++c) {
        const std::vector<double> t = tables[c].Values("T");
        for (const char* column : {"V(OUT)@3", "ABS(V(OUT)@3)"}) {
            const std::vector<double> third = tables[c].Values(column);
            ASSERT_EQ(third.size(), 41u) << "case " << c + 1 << " " << column;
            for (size_t i = 0; i < t.size(); ++i)
                EXPECT_NEAR(third[i], 1.0 - std::exp(-t[i] / (3e3 * kCapacitance)), 1e-3)
                    << "case " << c + 1 << " " << column;
        }
    }
    ExpectStepResponse(tables[2], 3e3, "case 3");
}

// V(OUT)-V(OUT)@2 written without blanks is one column: this case's step response less case 2's,
// exp(-t/R2C) - exp(-t/RC), and 0 in case 2; a sign after a blank still starts a column of its
// own. The AC and DC forms read alike: |H| less case 2's |H|, and the divider's difference.
TEST_F(StepBatch, ADifferenceWithAnotherCaseIsOneColumn)
{
    std::string text = StepRcCircuit(".STEP R1 LIST 1K 2K 3K");
    text.replace(text.find(".PRINT TRAN V(OUT)"), 18, ".PRINT TRAN V(OUT)-V(OUT)@2 -V(OUT)");
    text.replace(text.find(".PRINT AC VM(OUT) VP(OUT)"), 25, ".PRINT AC VM(OUT)-VM(OUT)@2");
    ASSERT_EQ(Run(text, "/T /A"), kExitOk) << Report();
    const double ohms[] = {1e3, 2e3, 3e3};
    std::vector<ValueTable> tables = Tables("TNO");
    ASSERT_EQ(tables.size(), 3u) << Text("circuit.TNO");
    for (size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE("transient case " + std::to_string(c + 1));
        ASSERT_EQ(tables[c].headers.size(), 3u) << Text("circuit.TNO");
        const std::vector<double> t = tables[c].Values("T");
        const std::vector<double> difference = tables[c].Values("V(OUT)-V(OUT)@2");
        const std::vector<double> negative = tables[c].Values("-V(OUT)");
        ASSERT_EQ(difference.size(), 41u);
        ASSERT_EQ(negative.size(), 41u);
        for (size_t i = 0; i < t.size(); ++i) {
            const double own = 1.0 - std::exp(-t[i] / (ohms[c] * kCapacitance));
            const double second = 1.0 - std::exp(-t[i] / (2e3 * kCapacitance));
            EXPECT_NEAR(difference[i], own - second, c == 1 ? 1e-12 : 2e-3) << "t=" << t[i];
            EXPECT_NEAR(negative[i], -own, 1e-3) << "t=" << t[i];
        }
    }
    const auto gain = [](double r, double f) {
        const double wrc = kTwoPi * f * r * kCapacitance;
        return 1.0 / std::sqrt(1.0 + wrc * wrc);
    };
    tables = Tables("ANO");
    ASSERT_EQ(tables.size(), 3u) << Text("circuit.ANO");
    for (size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE("AC case " + std::to_string(c + 1));
        ASSERT_EQ(tables[c].headers.size(), 2u) << Text("circuit.ANO");
        ASSERT_EQ(tables[c].rows.size(), 21u);
        for (const std::vector<double>& row : tables[c].rows)
            EXPECT_NEAR(row[1], gain(ohms[c], row[0]) - gain(2e3, row[0]), c == 1 ? 1e-12 : 1e-6)
                << "f=" << row[0];
    }

    ASSERT_EQ(Run("divider\nV1 IN 0 DC 0\nR1 IN OUT 1K\nR2 OUT 0 1K\n.DC V1 0 2 1\n"
                  ".PRINT DC V(OUT)+V(OUT)@1-V(OUT)@2\n.STEP R1 LIST 1K 3K\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    tables = Tables("DNO");
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.DNO");
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE("DC case " + std::to_string(c + 1));
        ASSERT_EQ(tables[c].headers.size(), 2u) << Text("circuit.DNO");
        ASSERT_EQ(tables[c].rows.size(), 3u);
        const double own = c == 0 ? 0.5 : 0.25;   // the lower share of V1: 1K / (R1 + 1K)
        for (const std::vector<double>& row : tables[c].rows)
            EXPECT_NEAR(row[1], row[0] * (own + 0.5 - 0.25), 1e-9) << "V1=" << row[0];
    }
}

// expr@n in the analyses whose tables have a row per point: every case's table reads the other
// case at its own swept value, once every case has run.
//  - a DC sweep of V1 (0, 1, 2) and V2 (0, 2) over a divider R1 (1K, 3K) to V2 and 1K to V1's
//    side: V(OUT) = (V1 R2 + V2 R1) / (R1 + R2), R2 = 1K; @n reads case n at the same V2;
//  - an RC low-pass (R1 1K, 3K; 1 uF) at 100 Hz and 1 kHz: |H| = 1 / sqrt(1 + (wRC)^2);
//  - the noise of a divider whose lower resistor is stepped (1K, 3K): sqrt(4kT (R1 || R2)).
TEST_F(StepBatch, PointTablesReadTheCurvesOfOtherCases)
{
    ASSERT_EQ(
        Run("divider\nV1 IN 0 DC 0\nV2 B 0 DC 0\nR1 B OUT 1K\nR2 OUT IN 1K\n.DC V1 0 2 1 V2 0 2 2\n"
            ".PRINT DC V(OUT) V(OUT)@2 ABS(V(OUT)@1)\n.STEP R1 LIST 1K 3K\n.END\n",
            "/D"),
        kExitOk)
        << Report();
    const auto divider = [](double upper, double v1, double v2) {
        return (v1 * upper + v2 * 1e3) / (upper + 1e3);
    };
    std::vector<ValueTable> tables = Tables("DNO");
    ASSERT_EQ(tables.size(), 4u) << Text("circuit.DNO");
    for (size_t t = 0; t < 4; ++t) {
        SCOPED_TRACE("DC table " + std::to_string(t + 1));
        const double v2 = t % 2 == 0 ? 0.0 : 2.0;
        const double own = t < 2 ? 1e3 : 3e3;
        ASSERT_EQ(tables[t].rows.size(), 3u);
        for (const std::vector<double>& row : tables[t].rows) {
            EXPECT_NEAR(row[1], divider(own, row[0], v2), 1e-9) << "V1=" << row[0];
            EXPECT_NEAR(row[2], divider(3e3, row[0], v2), 1e-9) << "V1=" << row[0];
            EXPECT_NEAR(row[3], divider(1e3, row[0], v2), 1e-9) << "V1=" << row[0];
        }
    }

    // With the operating-point reports, which come as each case runs: every table has its header.
    ASSERT_EQ(Run("low-pass\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n.AC LIST 100 1K\n.OP\n"
                  ".PRINT AC VM(OUT) MAG(V(OUT)@2) V(OUT)/V(OUT)@2\n.STEP R1 LIST 1K 3K\n.END\n",
                  "/A"),
              kExitOk)
        << Report();
    EXPECT_EQ(CaseLabels("ANO", "R1"),
              (std::vector<std::string>{"R1=1K", "R1=3K", "R1=1K", "R1=3K"}))
        << Text("circuit.ANO");
    const std::string acOutput = Text("circuit.ANO");
    EXPECT_LT(acOutput.rfind("R1=1K"), acOutput.find("Waveform Values")) << acOutput;
    const auto gain = [](double ohms, double f) {
        const double wrc = kTwoPi * f * ohms * kCapacitance;
        return 1.0 / std::sqrt(1.0 + wrc * wrc);
    };
    tables = Tables("ANO");
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.ANO");
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE("AC case " + std::to_string(c + 1));
        const double own = c == 0 ? 1e3 : 3e3;
        ASSERT_EQ(tables[c].rows.size(), 2u);
        for (const std::vector<double>& row : tables[c].rows) {
            EXPECT_NEAR(row[1], gain(own, row[0]), 1e-6) << "f=" << row[0];
            EXPECT_NEAR(row[2], gain(3e3, row[0]), 1e-6) << "f=" << row[0];
            EXPECT_NEAR(row[3], gain(own, row[0]) / gain(3e3, row[0]), 1e-6) << "f=" << row[0];
        }
    }

    ASSERT_EQ(Run("divider noise\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\nR2 OUT 0 1K\n.AC LIST 1K 10K\n"
                  ".NOISE V(OUT) V1\n.PRINT NOISE ONOISE ONOISE@2\n.STEP R2 LIST 1K 3K\n.END\n",
                  "/A"),
              kExitOk)
        << Report();
    constexpr double kFourBoltzmann = 4.0 * 1.3806226e-23;
    const double second = std::sqrt(kFourBoltzmann * 300.15 * 750.0);
    tables = Tables("ANO");
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.ANO");
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE("noise case " + std::to_string(c + 1));
        const std::vector<double> other = tables[c].Values("ONOISE@2");
        ASSERT_EQ(other.size(), 2u);
        for (const double value : other)
            EXPECT_NEAR(value, second, 2e-6 * second);
    }
}

// A row that reads another case is computed after the last case; performance functions and
// .MEASURE results, computed from each case's complete curves at its end, can not share the table
// with it.
TEST_F(StepBatch, APointTableThatReadsAnotherCaseTakesNoPerformanceFunctions)
{
    EXPECT_EQ(
        Run("divider\nV1 IN 0 DC 0\nR1 IN OUT 1K\nR2 OUT 0 1K\n.DC V1 0 2 1\n"
            ".MEASURE DC VMAX MAX V(OUT)\n.PRINT DC V(OUT)@2 VMAX\n.STEP R1 LIST 1K 3K\n.END\n",
            "/D"),
        kExitErrors)
        << Report();
    EXPECT_NE(Report().find(
                  "A .PRINT row of this analysis can not read another case (expr@n) while its rows "
                  "use performance functions or .MEASURE results."),
              std::string::npos)
        << Report();
}

// The bipolar stage of the reference files; statements add the stepping.
std::string BjtStage(const std::string& statements)
{
    return "bjt stage\nVCC VCC 0 DC 12\nVIN IN 0 SIN(0 100M 1K)\nRB1 VCC B 100K\nRB2 B 0 22K\nRC VCC C 4.7K\n"
           "RE E 0 1K\nCIN IN B 10U\nQ1 C B E QN\n.MODEL QN NPN(IS=1E-14 BF=100 VAF=100)\n.TRAN 20U 2M\n"
           ".PRINT TRAN V(C)\n" +
           statements + "\n.END\n";
}

void ExpectReference(const std::vector<ValueTable>& tables, const std::vector<std::vector<double>>& reference)
{
    ASSERT_EQ(tables.size(), reference.at(0).size() - 1);
    for (size_t c = 0; c < tables.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c + 1));
        ASSERT_EQ(tables[c].rows.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_NEAR(tables[c].rows[i][0], reference[i][0], 1e-12);
            EXPECT_NEAR(tables[c].rows[i][1], reference[i][c + 1], 1e-3) << "t=" << reference[i][0];
        }
    }
}

TEST_F(StepBatch, ABipolarStageOverTemperaturesFollowsTheReference)
{
    const auto reference = referencedata::Reference("step", "bjt_temp.ref");
    for (const char* statement : {".TEMP 0 27 100", ".STEP TEMP LIST 0 27 100"}) {
        SCOPED_TRACE(statement);
        ASSERT_EQ(Run(BjtStage(statement)), kExitOk) << Report();
        EXPECT_EQ(CaseLabels("TNO", "Temperature"),
                  (std::vector<std::string>{"Temperature=0", "Temperature=27", "Temperature=100"}));
        ExpectReference(Tables("TNO"), reference);
    }
}

TEST_F(StepBatch, ABipolarStageOverBFFollowsTheReference)
{
    const auto reference = referencedata::Reference("step", "bjt_bf.ref");
    // The model by its type and name, and the part's own model by the part.
    for (const char* statement : {".STEP NPN QN(BF) LIST 50 100 200", ".STEP Q1(BF) LIST 50 100 200"}) {
        SCOPED_TRACE(statement);
        ASSERT_EQ(Run(BjtStage(statement)), kExitOk) << Report();
        ExpectReference(Tables("TNO"), reference);
    }
}

// The report line's iterations and points are those of every case: five equal cases take five
// times those of one, in each analysis.
TEST_F(StepBatch, TheBatchReportLineCountsEveryCase)
{
    const auto lineWords = [this](const std::string& option) {
        const std::string report = Text("runs.DOC");
        const size_t at = report.find("\ncircuit.cir   " + option);
        return at == std::string::npos ? std::vector<std::string>{}
                                       : Words(report.substr(at + 1, report.find('\n', at + 1) - at - 1));
    };
    const std::string divider = "divider\nV1 IN 0 PULSE(0 1 0 1N 1N 1 2) AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n"
                                "R2 OUT 0 1K\n.TRAN 0.1M 4M 0 10U\n.AC DEC 5 10 100K\n.DC V1 0 1 0.1\n"
                                ".PRINT TRAN V(OUT)\n.PRINT AC VM(OUT)\n.PRINT DC V(OUT)\n";
    ASSERT_EQ(Run(divider + ".END\n", "/T /A /D"), kExitOk) << Report();
    std::vector<std::vector<std::string>> one;
    for (const char* option : {"/T", "/A", "/D"})
        one.push_back(lineWords(option));
    ASSERT_EQ(Run(divider + ".STEP R1 LIST 1K 1K 1K 1K 1K\n.END\n", "/T /A /D"), kExitOk) << Report();
    int index = 0;
    for (const char* option : {"/T", "/A", "/D"}) {
        SCOPED_TRACE(option);
        const std::vector<std::string>& single = one[static_cast<size_t>(index++)];
        const std::vector<std::string> five = lineWords(option);
        // Words: name, option, nodes, iterations, rejected, solutions.
        ASSERT_GE(single.size(), 6u) << Report();
        ASSERT_GE(five.size(), 6u) << Report();
        EXPECT_GT(std::stoll(single[5]), 0);
        EXPECT_EQ(std::stoll(five[3]), 5 * std::stoll(single[3])) << Report();
        EXPECT_EQ(std::stoll(five[5]), 5 * std::stoll(single[5])) << Report();
    }
}

struct StepRefusal {
    const char* name;
    const char* statement;
    const char* message;
};

TEST_F(StepBatch, WhatCannotBeSteppedStopsTheRun)
{
    const StepRefusal refusals[] = {
        {"unknown part", ".STEP RX LIST 1K 2K", "Can't find a component named 'RX'."},
        {"unknown attribute", ".STEP C1(XYZ) LIST 1 2", "Can't find the parameter 'XYZ' for component 'C1'."},
        {"attribute of another source function", ".STEP V1(SIN.VA) LIST 1 2",
         "Can't find the parameter 'SIN.VA' for component 'V1'."},
        {"unknown model", ".STEP RES RX(R) LIST 1 2", "Can't find a model named 'RES RX'."},
        {"unknown model parameter", ".STEP RES RMOD(XYZ) LIST 1 2", "Can't find a model parameter named 'XYZ'."},
        {"missing model parameter", ".STEP RES RMOD LIST 1 2", "Missing a model parameter."},
        {"unknown symbol", ".STEP PARAM NOPE LIST 1 2", "Can't find a define named 'NOPE'."},
        {"empty list", ".STEP R1 LIST", "Missing list values."},
        {"list item that is no number", ".STEP R1 LIST 1K ABC", "Illegal From value."},
        {"zero step", ".STEP R1 1K 5K 0", "Illegal Step value."},
        {"no points per decade", ".STEP DEC R1 1K 100K 0",
         "In log stepping, step can not be 0.0 or 1.0 and must be positive."},
        {"negative points per decade", ".STEP DEC R1 1K 100K -2",
         "In log stepping, step can not be 0.0 or 1.0 and must be positive."},
        {"log from zero", ".STEP OCT R1 0 16K 1", "In log stepping, from or to can not be 0.0."},
        {"log across zero", ".STEP DEC R1 -1K 10 2", "In log stepping, from and to must have the same sign."},
        {"resistance zero", ".STEP R1 LIST 1K 0", "The stepped value 0 makes the resistance of 'R1' zero."},
        {"twice", ".STEP R1 LIST 1K 2K\n.STEP R1 LIST 3K 4K", "Can't step 'R1' more than once."},
        {"too many cases", ".STEP LIN R1 1 200 1\n.STEP LIN C1 1U 200U 1U", "More than 30000 cases in stepping settings."},
        {"temperature below absolute zero", ".TEMP 27 -300",
         "The Temperature value is too small.  It must be greater than -273.15C."},
    };
    for (const StepRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        WriteBytes(dir / "circuit.cir", StepRcCircuit(refusal.statement));
        WriteBytes(dir / "plain.cir", StepRcCircuit(""));
        WriteBytes(dir / "runs.bat", "circuit.cir /T\nplain.cir /T\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors) << Report();
        EXPECT_NE(Report().find(refusal.message), std::string::npos) << Report();
        // The next line runs as written.
        const std::vector<ValueTable> plain = ParseTables(Text("plain.TNO"));
        ASSERT_EQ(plain.size(), 1u) << Report();
        ExpectStepResponse(plain[0], 1e3, "next line");
    }
}


// A DC sweep of each circuit of data/step/<name>.ref with the part's nominal value, stepped through
// the values the reference was printed with.
struct InstanceCase {
    const char* name;
    const char* nominal;      // the value of __X__ in the circuit
    const char* target;       // what the .STEP line steps
    const char* label;        // how the branch headers name it
    std::vector<std::string> values;
    const char* sweep;        // the .DC line
    const char* printed;      // the .PRINT DC row
};

// The circuit of a reference file: its '*   ' lines up to the .control block, __X__ replaced.
std::string ReferenceCircuit(const std::string& name, const std::string& value)
{
    std::string circuit;
    std::istringstream lines(referencedata::DataText("step", name + ".ref"));
    bool started = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("*   ", 0) != 0) {
            if (started)
                break;
            continue;
        }
        started = true;
        line = line.substr(4);
        if (line == ".control")
            break;
        for (size_t at = line.find("__X__"); at != std::string::npos; at = line.find("__X__"))
            line.replace(at, 5, value);
        circuit += line + "\n";
    }
    return circuit;
}

void ExpectDcReference(const std::vector<ValueTable>& tables, const std::vector<std::vector<double>>& reference,
                       double tolerance)
{
    ASSERT_EQ(tables.size(), reference.at(0).size() - 1);
    for (size_t c = 0; c < tables.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c + 1));
        ASSERT_EQ(tables[c].rows.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_NEAR(tables[c].rows[i][0], reference[i][0], 1e-9);
            EXPECT_NEAR(tables[c].rows[i][1], reference[i][c + 1], tolerance) << "at " << reference[i][0];
        }
    }
}

TEST_F(StepBatch, InstanceValuesFollowTheReference)
{
    // The BSIM3 circuits include the process card of the BSIM3 tests.
    WriteBytes(dir / "cmos035.lib", referencedata::DataText("bsim3", "cmos035.lib"));
    const InstanceCase cases[] = {
        {"diode_area", "1", "D1(value.area)", "D1.VALUE.AREA", {"1", "2", "4"}, ".DC V1 0 5 0.5", "V(A)"},
        {"bjt_area", "1", "Q1(value.area)", "Q1.VALUE.AREA", {"1", "2", "4"}, ".DC VB 0.6 1.1 0.1", "V(C)"},
        {"jfet_area", "1", "J1(value.area)", "J1.VALUE.AREA", {"1", "2", "4"}, ".DC VG -2 0 0.25", "V(D)"},
        {"mos1_w", "10U", "M1(value.w)", "M1.VALUE.W", {"10U", "20U", "40U"}, ".DC VG 0 3 0.25", "V(D)"},
        {"mos1_l", "2U", "M1(value.l)", "M1.VALUE.L", {"1U", "2U", "4U"}, ".DC VG 0 3 0.25", "V(D)"},
        {"bsim3_w", "5U", "M1(value.w)", "M1.VALUE.W", {"2U", "5U", "10U"}, ".DC VG 0 3.3 0.3", "V(D)"},
        {"bsim3_l", "1U", "M1(value.l)", "M1.VALUE.L", {"0.35U", "1U", "3U"}, ".DC VG 0 3.3 0.3", "V(D)"},
        // RD from 0 makes the drain's internal node (a new netlist); 500 to 1000 keeps it.
        {"mos1_rd", "0", "NMOS NMOD(RD)", "NMOD.RD", {"0", "500", "1000"}, ".DC VG 0 3 0.25", "V(D)"},
        // The part's own model from 500: its drain node goes for RD 0 and comes back for 1000.
        {"mos1_rd", "500", "M1(RD)", "M1.RD", {"0", "500", "1000"}, ".DC VG 0 3 0.25", "V(D)"},
    };
    for (const InstanceCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.target);
        std::string statement = std::string(".STEP ") + c.target + " LIST";
        std::vector<std::string> labels;
        for (const std::string& value : c.values) {
            statement += " " + value;
            labels.push_back(std::string(c.label) + "=" + value);
        }
        const std::string text = ReferenceCircuit(c.name, c.nominal) + c.sweep + "\n.PRINT DC " + c.printed + "\n" +
                                 statement + "\n.END\n";
        ASSERT_EQ(Run(text, "/D"), kExitOk) << Report() << text;
        EXPECT_EQ(CaseLabels("DNO", c.label), labels);
        ExpectDcReference(Tables("DNO"), referencedata::Reference("step", std::string(c.name) + ".ref"), 1e-5);
    }
}

// A resistor's TC1 at 100 degrees (TNOM 27): R1 = 1K (1 + TC1 · 73), V(OUT) = V1 · 1K / (R1 + 1K).
// The line gives no TC1: the stepped one is the resistor's own (its TC2 then 0). Within 1e-6 V, the
// table's seven digits.
TEST_F(StepBatch, AResistorsTC1IsSteppedAwayFromTnom)
{
    ASSERT_EQ(Run("tc1\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 1K\n.TEMP 100\n.DC V1 0 1 0.5\n.PRINT DC V(OUT)\n"
                  ".STEP R1(value.tc1) LIST 0 1M 5M\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    const std::vector<ValueTable> tables = Tables("DNO");
    ASSERT_EQ(tables.size(), 3u) << Text("circuit.DNO");
    const double tc1[] = {0.0, 1e-3, 5e-3};
    for (size_t c = 0; c < 3; ++c) {
        const double r1 = 1e3 * (1.0 + tc1[c] * 73.0);
        ASSERT_EQ(tables[c].rows.size(), 3u);
        for (const std::vector<double>& row : tables[c].rows)
            EXPECT_NEAR(row[1], row[0] * 1e3 / (r1 + 1e3), 1e-6) << "case " << c + 1 << " V1=" << row[0];
    }
}

// A 1 V step through 50 ohms into a lossless line ending in 50 ohms. Z0 = 50: V(B) = 0.5 from TD
// on. Z0 = 100: the wave 2/3 reaches B at TD and leaves 4/9 there (reflection -1/3 at both ends),
// its echo adds 4/81 at 3 TD. F and NL give TD = NL/F. Points within 0.15 ns of an arrival are
// left out; the rest within 1e-6 V.
TEST_F(StepBatch, ALosslessLinesDelayAndImpedanceAreStepped)
{
    struct LineCase {
        const char* line;
        const char* statement;
        std::vector<double> z0;
        std::vector<double> td;
    };
    const LineCase cases[] = {
        {"Z0=50 TD=1N", ".STEP T1(value.td) LIST 1N 2N", {50, 50}, {1e-9, 2e-9}},
        {"Z0=50 TD=1N", ".STEP T1(value.z0) LIST 50 100", {50, 100}, {1e-9, 1e-9}},
        {"Z0=50 F=1G NL=1", ".STEP T1(value.f) LIST 1G 500MEG", {50, 50}, {1e-9, 2e-9}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(Run(std::string("line\nV1 IN 0 PULSE(0 1 0 1P 1P 1 2)\nRS IN A 50\nT1 A 0 B 0 ") + c.line +
                      "\nRL B 0 50\n.TRAN 0.1N 6N 0 0.01N\n.PRINT TRAN V(B)\n" + c.statement + "\n.END\n"),
                  kExitOk)
            << Report();
        const std::vector<ValueTable> tables = Tables("TNO");
        ASSERT_EQ(tables.size(), 2u) << Text("circuit.TNO");
        for (size_t k = 0; k < 2; ++k) {
            const double td = c.td[k];
            const double incident = c.z0[k] / (50.0 + c.z0[k]);
            const double reflection = (50.0 - c.z0[k]) / (50.0 + c.z0[k]);
            const std::vector<double> t = tables[k].Values("T");
            const std::vector<double> v = tables[k].Values("V(B)");
            ASSERT_EQ(t.size(), 61u);
            for (size_t i = 0; i < t.size(); ++i) {
                if (std::fabs(t[i] - td) < 0.15e-9 || std::fabs(t[i] - 3 * td) < 0.15e-9 ||
                    std::fabs(t[i] - 5 * td) < 0.15e-9 || t[i] > 5 * td)
                    continue;
                double expected = 0.0;
                if (t[i] > td)
                    expected += incident * (1.0 + reflection);
                if (t[i] > 3 * td)
                    expected += incident * (1.0 + reflection) * reflection * reflection;
                EXPECT_NEAR(v[i], expected, 1e-6) << "case " << k + 1 << " t=" << t[i];
            }
        }
    }
}

// A lossy line's length at DC, where it is its series resistance R · LEN: V(OUT) = V1 · 100 /
// (100 + 20 · LEN).
TEST_F(StepBatch, ALossyLinesLengthIsStepped)
{
    ASSERT_EQ(Run("lossy\nV1 IN 0 DC 1\nT1 IN 0 OUT 0 RLC\nRL OUT 0 100\n.MODEL RLC TRN(R=20 L=250N C=100P LEN=1)\n"
                  ".DC V1 0 1 0.5\n.PRINT DC V(OUT)\n.STEP T1(value.len) LIST 1 2 5\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    const std::vector<ValueTable> tables = Tables("DNO");
    ASSERT_EQ(tables.size(), 3u) << Text("circuit.DNO");
    const double length[] = {1.0, 2.0, 5.0};
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(tables[c].rows.size(), 3u);
        for (const std::vector<double>& row : tables[c].rows)
            EXPECT_NEAR(row[1], row[0] * 100.0 / (100.0 + 20.0 * length[c]), 1e-6) << "case " << c + 1;
    }
}

// A current source's sine amplitude is sin.ia (its sin.va does not exist); a voltage source's AC
// magnitude is stepped in the AC analysis: V(OUT) = 500 · I (within 1e-5 V, the table's digits),
// |V(OUT)| = MAGVAL / 2.
TEST_F(StepBatch, ACurrentSourcesAmplitudeAndASourcesACMagnitude)
{
    ASSERT_EQ(Run("isin\nI1 0 OUT SIN(0 1M 1K)\nR1 OUT 0 500\n.TRAN 0.1M 1M 0 1U\n.PRINT TRAN V(OUT)\n"
                  ".STEP I1(SIN.IA) LIST 1M 3M\n.END\n"),
              kExitOk)
        << Report();
    std::vector<ValueTable> tables = Tables("TNO");
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.TNO");
    for (size_t c = 0; c < 2; ++c) {
        const std::vector<double> t = tables[c].Values("T");
        const std::vector<double> v = tables[c].Values("V(OUT)");
        ASSERT_EQ(t.size(), 11u);
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(v[i], 500.0 * (c == 0 ? 1e-3 : 3e-3) * std::sin(kTwoPi * 1e3 * t[i]), 1e-5) << "t=" << t[i];
    }
    ASSERT_EQ(Run("magval\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\nR2 OUT 0 1K\n.AC DEC 1 1K 10K\n.PRINT AC VM(OUT)\n"
                  ".STEP V1(AC.MAGVAL) LIST 1 4\n.END\n",
                  "/A"),
              kExitOk)
        << Report();
    tables = Tables("ANO");
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.ANO");
    for (size_t c = 0; c < 2; ++c)
        for (const std::vector<double>& row : tables[c].rows)
            EXPECT_NEAR(row[1], c == 0 ? 0.5 : 2.0, 1e-9) << "case " << c + 1;
}

// One circuit with a part of every family that has instance values: each refuses an attribute it
// does not offer, and the sources refuse what their function or the analysis does not have.
TEST_F(StepBatch, WhatAPartDoesNotOfferIsRefused)
{
    WriteBytes(dir / "cmos035.lib", referencedata::DataText("bsim3", "cmos035.lib"));
    const std::string parts =
        "parts\n.inc cmos035.lib\nV1 IN 0 SIN(0 1 1K) AC 1\nI1 0 IN SIN(0 1M 1K)\nR1 IN OUT 1K\nL1 OUT 0 1M\n"
        "L2 X 0 1M\nRX X 0 1K\nK1 L1 L2 0.5\nC1 OUT 0 1N\nD1 OUT 0 DMOD\nQ1 OUT IN 0 QMOD\n"
        "M1 OUT IN 0 0 NMOD L=2U W=10U\nM2 OUT IN 0 0 n35 L=1U W=5U\nM3 OUT IN 0 0 B4 L=1U W=5U\n"
        "M4 OUT IN 0 0 NE L=1U W=10U\nJ1 OUT IN 0 JMOD\nB1 OUT IN 0 BM\nZ1 OUT IN 0 ZM\n"
        "T1 OUT 0 Y 0 Z0=50 TD=1N\nRY Y 0 50\nT2 OUT 0 W 0 RLC\nRW W 0 50\n"
        ".MODEL DMOD D(IS=1E-14)\n.MODEL QMOD NPN(BF=100)\n.MODEL NMOD NMOS(LEVEL=1 VTO=0.7 KP=50U)\n"
        ".MODEL B4 NMOS LEVEL=14 VERSION=4.8\n.MODEL NE NMOS LEVEL=44 VTO=0.5 KP=100U\n"
        ".MODEL JMOD NJF(VTO=-2 BETA=1E-3)\n.MODEL BM GASFET (VTO=-1 BETA=10m)\n.MODEL ZM NIGBT (VT=2 KP=1)\n"
        ".MODEL RLC TRN(R=20 L=250N C=100P LEN=1)\n.TRAN 1U 10U\n.PRINT TRAN V(OUT)\n";
    const StepRefusal refusals[] = {
        {"resistor", ".STEP R1(value.xyz) LIST 1 2", "Can't find the parameter 'VALUE.XYZ' for component 'R1'."},
        {"inductor", ".STEP L1(value.tc1) LIST 1 2", "Can't find the parameter 'VALUE.TC1' for component 'L1'."},
        {"capacitor", ".STEP C1(value.xyz) LIST 1 2", "Can't find the parameter 'VALUE.XYZ' for component 'C1'."},
        {"coupling", ".STEP K1(value.xyz) LIST 0.1 0.2", "Can't find the parameter 'VALUE.XYZ' for component 'K1'."},
        {"diode", ".STEP D1(value.xyz) LIST 1 2", "Can't find the parameter 'VALUE.XYZ' for component 'D1'."},
        {"bipolar", ".STEP Q1(value.xyz) LIST 1 2", "Can't find the parameter 'VALUE.XYZ' for component 'Q1'."},
        {"MOSFET", ".STEP M1(value.nf) LIST 1 2", "Can't find the parameter 'VALUE.NF' for component 'M1'."},
        {"BSIM3", ".STEP M2(value.nf) LIST 1 2", "Can't find the parameter 'VALUE.NF' for component 'M2'."},
        {"BSIM4", ".STEP M3(value.nrb) LIST 1 2", "Can't find the parameter 'VALUE.NRB' for component 'M3'."},
        {"EKV", ".STEP M4(value.nf) LIST 1 2", "Can't find the parameter 'VALUE.NF' for component 'M4'."},
        {"JFET", ".STEP J1(value.xyz) LIST 1 2", "Can't find the parameter 'VALUE.XYZ' for component 'J1'."},
        {"GaAsFET", ".STEP B1(value.xyz) LIST 1 2", "Can't find the parameter 'VALUE.XYZ' for component 'B1'."},
        {"IGBT", ".STEP Z1(value.xyz) LIST 1 2", "Can't find the parameter 'VALUE.XYZ' for component 'Z1'."},
        {"lossless line", ".STEP T1(value.len) LIST 1 2", "Can't find the parameter 'VALUE.LEN' for component 'T1'."},
        {"lossy line", ".STEP T2(value.z0) LIST 1 2", "Can't find the parameter 'VALUE.Z0' for component 'T2'."},
        {"a diode's value", ".STEP D1 LIST 1 2", "Can't find the parameter 'Value' for component 'D1'."},
        {"a voltage source's current name", ".STEP V1(SIN.IA) LIST 1 2",
         "Can't find the parameter 'SIN.IA' for component 'V1'."},
        {"a current source's voltage name", ".STEP I1(SIN.VA) LIST 1 2",
         "Can't find the parameter 'SIN.VA' for component 'I1'."},
        {"another function's attribute", ".STEP V1(PULSE.V1) LIST 1 2",
         "Can't find the parameter 'PULSE.V1' for component 'V1'."},
        {"an AC attribute outside AC", ".STEP V1(AC.MAGVAL) LIST 1 2",
         "Can't find the parameter 'AC.MAGVAL' for component 'V1'."},
        {"an area that is not positive", ".STEP D1(value.area) LIST 0 1",
         "The stepped value 0 is not allowed for D1.VALUE.AREA."},
    };
    for (const StepRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_EQ(Run(parts + refusal.statement + "\n.END\n"), kExitErrors) << Report();
        EXPECT_NE(Report().find(refusal.message), std::string::npos) << Report();
    }
}

// A part of any other kind steps its main value, whatever the attribute's name: the gains of a
// VCVS (V(OUT) = E V1), a VCCS into 1K (V(B) = 1K G V1) and a CCVS of the 1 mA through VS
// (V(D) = H I(VS)), V1 = 1 V, by hand within 1e-9. A polynomial source has no single main value.
TEST_F(StepBatch, ADependentSourceStepsItsGain)
{
    const std::string parts =
        "gains\nV1 IN 0 DC 1\nE1 OUT 0 IN 0 2\nR1 OUT 0 1K\nG1 0 B IN 0 1M\nR2 B 0 1K\n"
        "VS IN X 0\nRX X 0 1K\nH1 D 0 VS 100\nRD D 0 1K\n"
        "E2 P 0 POLY(1) IN 0 0 1 2\nRP P 0 1K\n.DC V1 1 1 1\n.PRINT DC V(OUT) V(B) V(D)\n";
    const struct {
        const char* statement;
        const char* column;
        double values[2];
    } cases[] = {
        {".STEP E1 LIST 1 3", "V(OUT)", {1.0, 3.0}},
        {".STEP E1(GAIN) LIST 1 3", "V(OUT)", {1.0, 3.0}},
        {".STEP G1 LIST 2M 6M", "V(B)", {2.0, 6.0}},
        {".STEP H1 LIST 200 600", "V(D)", {0.2, 0.6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(Run(parts + c.statement + "\n.END\n", "/D"), kExitOk) << Report();
        const std::vector<ValueTable> tables = Tables("DNO");
        ASSERT_EQ(tables.size(), 2u) << Text("circuit.DNO");
        for (size_t k = 0; k < 2; ++k) {
            const std::vector<double> values = tables[k].Values(c.column);
            ASSERT_EQ(values.size(), 1u);
            EXPECT_NEAR(values[0], c.values[k], 1e-9) << "case " << k + 1;
        }
    }
    EXPECT_EQ(Run(parts + ".STEP E2 LIST 1 2\n.END\n", "/D"), kExitErrors) << Report();
    EXPECT_NE(Report().find("Can't find the parameter 'Value' for component 'E2'."),
              std::string::npos)
        << Report();
}

// A part naming a binned model set (NAME.1, NAME.2 with LMIN, LMAX, WMIN, WMAX) takes the bin of
// each case's stepped length or width: the diode-connected part prints the voltage of the unbinned
// twin of that bin at the same size and current (1e-9 V; the bins' VTH0 lie 0.2 V apart, so the
// bin of the part's own text would be far off). BSIM4 by width, BSIM3 by length.
TEST_F(StepBatch, ASteppedSizeOfABinnedPartChoosesItsBin)
{
    const std::string models =
        ".MODEL NMOS_TST.1 NMOS (VERSION=4.8 LEVEL=54 VTH0=0.7 LMIN=1U LMAX=10U WMIN=4.5U WMAX=5.5U)\n"
        ".MODEL NMOS_TST.2 NMOS (VERSION=4.8 LEVEL=54 VTH0=0.9 LMIN=1U LMAX=10U WMIN=5.5U WMAX=6.5U)\n"
        ".MODEL NMOS0V7 NMOS (VERSION=4.8 LEVEL=54 VTH0=0.7)\n"
        ".MODEL NMOS0V9 NMOS (VERSION=4.8 LEVEL=54 VTH0=0.9)\n"
        ".MODEL NL.1 NMOS (LEVEL=49 VTH0=0.7 LMIN=1U LMAX=3U WMIN=1U WMAX=10U)\n"
        ".MODEL NL.2 NMOS (LEVEL=49 VTH0=0.9 LMIN=3U LMAX=10U WMIN=1U WMAX=10U)\n"
        ".MODEL NL0V7 NMOS (LEVEL=49 VTH0=0.7)\n.MODEL NL0V9 NMOS (LEVEL=49 VTH0=0.9)\n";
    const struct {
        const char* name;
        const char* parts;
        const char* statement;
    } cases[] = {
        {"BSIM4 width",
         "IX1 0 1 DC=5UA\nMX1 1 1 0 0 NMOS0V7 L=5U W=5U\n"
         "IX3 0 3 DC=5UA\nMX3 3 3 0 0 NMOS0V9 L=5U W=6U\n"
         "IX2 0 2 DC=5UA\nMX2 2 2 0 0 NMOS_TST L=5U W=5U\n",
         ".STEP MX2(value.w) LIST 5U 6U"},
        {"BSIM3 length",
         "IX1 0 1 DC=5UA\nMX1 1 1 0 0 NL0V7 L=2U W=5U\n"
         "IX3 0 3 DC=5UA\nMX3 3 3 0 0 NL0V9 L=4U W=5U\n"
         "IX2 0 2 DC=5UA\nMX2 2 2 0 0 NL L=2U W=5U\n",
         ".STEP MX2(value.l) LIST 2U 4U"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(std::string("binned\n") + c.parts + models +
                          ".DC IX1 5U 5U 1\n.PRINT DC V(1) V(2) V(3)\n" + c.statement + "\n.END\n",
                      "/D"),
                  kExitOk)
            << Report();
        const std::vector<ValueTable> tables = Tables("DNO");
        ASSERT_EQ(tables.size(), 2u) << Text("circuit.DNO");
        ASSERT_EQ(tables[0].rows.size(), 1u);
        ASSERT_EQ(tables[1].rows.size(), 1u);
        EXPECT_NEAR(tables[0].rows[0][2], tables[0].rows[0][1], 1e-9) << Text("circuit.DNO");
        EXPECT_NEAR(tables[1].rows[0][2], tables[1].rows[0][3], 1e-9) << Text("circuit.DNO");
    }
}

// BSIM3's own rows: stepped to 1, the stage of M1 answers as the stages beside it whose lines give
// ACNQSMOD=1 (M2) and NQSMOD=1 (M3, whose charge node the expansion makes: a new netlist) in the
// same case, within 1e-6 dB and 1e-6 rad; stepped to 0 it stays quasi-static.
TEST_F(StepBatch, ABsim3sChargeModelSelectorsAreStepped)
{
    WriteBytes(dir / "cmos035.lib", referencedata::DataText("bsim3", "cmos035.lib"));
    std::string stage = referencedata::DataText("bsim3", "acnqs_stage.cir");
    stage = stage.substr(0, stage.find(".end"));
    for (const char* selector : {"acnqsmod", "nqsmod"}) {
        SCOPED_TRACE(selector);
        const size_t twin = std::string(selector) == "acnqsmod" ? 2 : 3;
        ASSERT_EQ(Run(stage + ".STEP M1(value." + selector + ") LIST 0 1\n.END\n", "/A"), kExitOk) << Report();
        const std::vector<ValueTable> tables = Tables("ANO");
        ASSERT_EQ(tables.size(), 2u) << Text("circuit.ANO");
        for (size_t c = 0; c < 2; ++c) {
            ASSERT_EQ(tables[c].headers.size(), 7u);
            ASSERT_EQ(tables[c].rows.size(), 26u);   // 1 MHz to 100 GHz, five points a decade
            bool differs = false;
            for (const std::vector<double>& row : tables[c].rows) {
                // Stepped to 1, M1's stage is its twin's; at 0 the quasi-static one's own.
                const size_t other = c == 1 ? twin : 1;
                EXPECT_NEAR(row[1], row[other], 1e-6) << "case " << c + 1 << " f=" << row[0];
                EXPECT_NEAR(row[4], row[other + 3], 1e-6) << "case " << c + 1 << " f=" << row[0];
                differs = differs || std::fabs(row[1] - row[twin]) > 1e-2;
            }
            // The twin's stage differs from the quasi-static one somewhere.
            if (c == 0) {
                EXPECT_TRUE(differs);
            }
        }
    }
}


// A K device's coupling: the open secondary of two equal inductors, the primary driven by 1 V AC
// (through 1 micro-ohm), gives |V(OUT)| = K (the 1 MEG load costs 1e-5 of it at 1 kHz).
TEST_F(StepBatch, ACouplingIsStepped)
{
    ASSERT_EQ(Run("coupled\nV1 IN 0 DC 0 AC 1\nRS IN P 1U\nL1 P 0 1M\nL2 OUT 0 1M\nRL OUT 0 1MEG\nK1 L1 L2 0.9\n"
                  ".AC DEC 1 1K 1K\n.PRINT AC VM(OUT)\n.STEP K1 LIST 0.2 0.5\n.END\n",
                  "/A"),
              kExitOk)
        << Report();
    const std::vector<ValueTable> tables = Tables("ANO");
    ASSERT_EQ(tables.size(), 2u) << Text("circuit.ANO");
    EXPECT_EQ(CaseLabels("ANO", "K1"), (std::vector<std::string>{"K1=0.2", "K1=0.5"}));
    for (size_t c = 0; c < 2; ++c) {
        ASSERT_EQ(tables[c].rows.size(), 1u);
        EXPECT_NEAR(tables[c].rows[0][1], c == 0 ? 0.2 : 0.5, 1e-4) << "case " << c + 1;
    }
}

} // namespace
