// Worst-case digital timing run by the built program (transient "/T" batch lines; the .PRINT TRAN
// rows D(node) print each node's state letter every 0.5 ns). With the delay selector 4
// (DIGMNTYMX=4, or MNTYMXDLY=4 on a part) a change shows its ambiguity state from the minimum
// delay (R towards 1, F towards 0) and its final level from the maximum; selector 3 takes the
// maximum alone. The circuits are data/digital/worst_case_chain.cir, worst_case_pulses.cir and
// worst_case_kinds.cir; every expected change time below is worked out by hand from their
// stimulus times and model delays:
//  - two inverters and a D flip-flop, under the worst case (by the option and by the parts'
//    attribute) and under the maximum column;
//  - pulses shorter than the window, with pulse rejection (the queued change reversed) and without
//    (the overlapping windows give X);
//  - a delay line, a logic expression, a pin delay, a programmable array, a tri-state buffer and
//    a D latch under the worst case;
//  - a buffer into an RC through a D/A interface (data/digital/worst_case_dtoa.cir): during the
//    window the interface takes the row of R or F, and V(OUT) follows the closed form of the RC
//    charged towards that row's Thevenin voltage; without R and F rows in the interface model the
//    run stops with "Illegal digital state on DtoA input." (exit 2);
//  - an ADC, which has no ambiguity states, takes its maximum delays.
#include "digital_columns.h"
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using digitalcolumns::Letter;
using digitalcolumns::Changes;

class WorstCaseDigitalBatch : public testdoubles::AcRunFixture {
protected:
    // The fixture circuit with its .OPTIONS line replaced (an empty text drops it), every
    // "{SELECTOR}" on its part lines and its "{ROWS}" replaced.
    std::string Circuit(const std::string& name, const std::string& options, const std::string& selector = "",
                        const std::string& rows = "") const
    {
        std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/digital/" + name, std::ios::binary);
        std::stringstream buffer;
        buffer << file.rdbuf();
        std::string text = buffer.str();
        EXPECT_FALSE(text.empty()) << name;
        const auto replace = [&text](const std::string& from, const std::string& to) {
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        };
        replace("{OPTIONS}", options);
        replace("{SELECTOR}", selector);
        replace("{ROWS}", rows);
        return text;
    }
};

TEST_F(WorstCaseDigitalBatch, InverterChainAndFlipFlopShowTheirWindows)
{
    // INV: TPLH 1 to 4 ns, TPHL 2 to 5 ns. DFF: clock to Q rising 1 to 3 ns, falling 2 to 6 ns; Q
    // starts at 0 (DIGINITSTATE=0).
    //  A rises at 20: B falls in 22..25 (F, 0); C sees F at 22 and rises from 23 (22 + 1) to 29
    //  (25 + 4). A falls at 60: B rises in 61..64, C falls from 63 (61 + 2) to 69 (64 + 5).
    //  CLK rises at 40 with C at 1: Q R 41, 1 43; QB F 42, 0 46. At 80 with C at 0: Q F 82, 0 86;
    //  QB R 81, 1 83.
    const struct {
        const char* what;
        std::string options, selector;
    } worst[] = {
        {"the option", ".OPTIONS DIGMNTYMX=4 DIGINITSTATE=0", ""},
        {"the parts' attribute over the option", ".OPTIONS DIGMNTYMX=3 DIGINITSTATE=0", "MNTYMXDLY=4"},
    };
    for (const auto& c : worst) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RunWith(Circuit("worst_case_chain.cir", c.options, c.selector), "/T"), kExitOk) << Report();
        const valuetable::ValueTable table = TableOf("TNO");
        ASSERT_EQ(table.rows.size(), 201u);
        EXPECT_EQ(Changes(table, "D(A)"), "00 201 600");
        EXPECT_EQ(Changes(table, "D(B)"), "01 22F 250 61R 641");
        EXPECT_EQ(Changes(table, "D(C)"), "00 23R 291 63F 690");
        EXPECT_EQ(Changes(table, "D(Q)"), "00 41R 431 82F 860");
        EXPECT_EQ(Changes(table, "D(QB)"), "01 42F 460 81R 831");
    }
    // The maximum column: one change each, at the window's end.
    ASSERT_EQ(RunWith(Circuit("worst_case_chain.cir", ".OPTIONS DIGMNTYMX=3 DIGINITSTATE=0"), "/T"), kExitOk)
        << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    EXPECT_EQ(Changes(table, "D(B)"), "01 250 641");
    EXPECT_EQ(Changes(table, "D(C)"), "00 291 690");
    EXPECT_EQ(Changes(table, "D(Q)"), "00 431 860");
    EXPECT_EQ(Changes(table, "D(QB)"), "01 460 831");
}

TEST_F(WorstCaseDigitalBatch, PulsesShorterThanTheWindow)
{
    // A buffer of 2 to 10 ns both ways. P: 1 from 20 to 21 ns, from 40 to 45 ns, and from 70 ns.
    //  - worst case, pulse rejection on: the 1 ns pulse ends before R reaches Y (22): the queued R
    //    and 1 are cancelled and Y never moves. The 5 ns pulse: R at 42; the fall at 45 cancels the
    //    queued 1 (50) and, Y being at R, comes at its maximum 55 with no F. From 70: R 72, 1 80.
    //  - maximum column: both pulses are shorter than 10 ns and rejected; 1 at 80.
    //  - worst case, pulse rejection off: each fall's window opens (21 + 2, 45 + 2) before the
    //    rise has landed (30, 50): X from there to the fall's maximum (31, 55).
    const struct {
        const char* what;
        const char* options;
        const char* changes;
    } cases[] = {
        {"worst case", ".OPTIONS DIGMNTYMX=4", "00 42R 550 72R 801"},
        {"maximum", ".OPTIONS DIGMNTYMX=3", "00 801"},
        {"worst case without pulse rejection", ".OPTIONS DIGMNTYMX=4 DIGPULSEREJECT=0",
         "00 22R 23X 310 42R 47X 550 72R 801"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RunWith(Circuit("worst_case_pulses.cir", c.options), "/T"), kExitOk) << Report();
        const valuetable::ValueTable table = TableOf("TNO");
        EXPECT_EQ(Changes(table, "D(P)"), "00 201 210 401 450 701");
        EXPECT_EQ(Changes(table, "D(Y)"), c.changes);
    }
}

TEST_F(WorstCaseDigitalBatch, EveryPrimitiveKindTakesItsWindow)
{
    // A: 0, 1 at 10 ns, 0 at 40 ns, X at 50 ns. An unknown result is X from the window's
    // minimum on (the minimum of the change towards X: from 0 the rise's, from 1 the fall's) and
    // stays X.
    //  - DLYLINE, DLY 2 to 5 ns: R 12, 1 15, F 42, 0 45, X 52.
    //  - LOGICEXP Y = ~A on the inverter model (TPLH 1 to 4, TPHL 2 to 5): F 12, 0 15, R 41, 1 44,
    //    X 52 (from 1).
    //  - PINDLY with DELAY(1NS,2NS,4NS): R 11, 1 14, F 41, 0 44, X 51.
    //  - PLAND of A alone (UPLD TPLH 1 to 3, TPHL 1 to 2): R 11, 1 13, F 41, 0 42, X 51.
    //  - BUF3 of a steady 1 enabled by A (UTGATE TPZH 1 to 3, TPHZ 2 to 4): Z, then X (driven)
    //    from 11 and 1 from 13; X from 42 and Z from 44; an unknown enable leaves it at Z.
    //  - DLTCH held transparent with data A (UGFF TPDQLH 1 to 2, TPDQHL 2 to 4), Q starting at 0
    //    (DIGINITSTATE's default): R 11, 1 12, F 42, 0 44, X 51.
    ASSERT_EQ(RunWith(Circuit("worst_case_kinds.cir", ".OPTIONS DIGMNTYMX=4"), "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    EXPECT_EQ(Changes(table, "D(A)"), "00 101 400 50X");
    EXPECT_EQ(Changes(table, "D(LINE)"), "00 12R 151 42F 450 52X");
    EXPECT_EQ(Changes(table, "D(EXPR)"), "01 12F 150 41R 441 52X");
    EXPECT_EQ(Changes(table, "D(PIN)"), "00 11R 141 41F 440 51X");
    EXPECT_EQ(Changes(table, "D(ARRAY)"), "00 11R 131 41F 420 51X");
    EXPECT_EQ(Changes(table, "D(TRI)"), "0Z 11X 131 42X 44Z");
    EXPECT_EQ(Changes(table, "D(LATCH)"), "00 11R 121 42F 440 51X");
    // The typical column of the same circuit: the mean of minimum and maximum where typical is
    // not given (3.5, 2.5 and 3.5 ns, 2 and 1.5 ns), and the pin delay's 2 ns.
    ASSERT_EQ(RunWith(Circuit("worst_case_kinds.cir", ".OPTIONS DIGMNTYMX=2"), "/T"), kExitOk) << Report();
    const valuetable::ValueTable typical = TableOf("TNO");
    EXPECT_EQ(Changes(typical, "D(LINE)"), "00 141 440 54X");
    EXPECT_EQ(Changes(typical, "D(PIN)"), "00 121 420 52X");
}

// The printed value of a column at a time (the row nearest to it).
double ValueAt(const valuetable::ValueTable& table, const std::string& column, double time)
{
    const std::vector<double> times = table.Values("T");
    const std::vector<double> values = table.Values(column);
    size_t best = 0;
    for (size_t i = 0; i < times.size() && i < values.size(); ++i)
        if (std::fabs(times[i] - time) < std::fabs(times[best] - time))
            best = i;
    return best < values.size() ? values[best] : NAN;
}

char WorstCaseLetterAt(const valuetable::ValueTable& table, const std::string& column, double time)
{
    const std::vector<double> times = table.Values("T");
    const std::vector<std::string> texts = table.Texts(column);
    size_t best = 0;
    for (size_t i = 0; i < times.size() && i < texts.size(); ++i)
        if (std::fabs(times[i] - time) < std::fabs(times[best] - time))
            best = i;
    return best < texts.size() ? Letter(texts[best]) : '?';
}

TEST_F(WorstCaseDigitalBatch, ADtoAInterfaceTakesTheAmbiguityRowDuringTheWindow)
{
    // The interface rows: 0 and 1 are a rail behind 10 ohm (the other side 100 MEG), X, R and F
    // 2.5 V behind 100 ohm. R1 1K into C1 10p.
    //  - worst case: D is R from 55 to 70 ns, so V(OUT) charges from 0 towards 2.5 V with
    //    tau1 = 1.1K * 10p = 11 ns, then from V(70) towards 5 V with tau2 = 1.01K * 10p = 10.1 ns.
    //    D is F from 155 to 170 ns: towards 2.5 V again (tau1), then towards 0 (tau2).
    //  - maximum column: 0 until 70 ns, then towards 5 V with tau2; towards 0 from 170 ns.
    // Within 5 mV (0.1 % of the 5 V swing): the interface switches its resistors over 10 ps and
    // the steps are at most 0.2 ns.
    const std::string rows = " S4NAME=R S4TSW=10PS S4RLO=200 S4RHI=200 S5NAME=F S5TSW=10PS S5RLO=200 S5RHI=200";
    const double tau1 = 1.1e3 * 10e-12, tau2 = 1.01e3 * 10e-12;
    const double high = 5.0 * 100e6 / (100e6 + 10.0);   // the 1 row's Thevenin voltage
    const auto toward = [](double from, double target, double dt, double tau) {
        return target + (from - target) * std::exp(-dt / tau);
    };
    {
        ASSERT_EQ(RunWith(Circuit("worst_case_dtoa.cir", ".OPTIONS DIGMNTYMX=4", "", rows), "/T"), kExitOk)
            << Report();
        const valuetable::ValueTable table = TableOf("TNO");
        EXPECT_EQ(Changes(table, "D(D)").substr(0, 2), "00");
        const double v70 = toward(0.0, 2.5, 15e-9, tau1);
        const double v150 = toward(v70, high, 80e-9, tau2);
        const double v170 = toward(v150, 2.5, 15e-9, tau1);
        const struct {
            double time, expected;
        } points[] = {
            {40e-9, 0.0},
            {60e-9, toward(0.0, 2.5, 5e-9, tau1)},
            {69e-9, toward(0.0, 2.5, 14e-9, tau1)},
            {80e-9, toward(v70, high, 10e-9, tau2)},
            {160e-9, toward(v150, 2.5, 5e-9, tau1)},
            {169e-9, toward(v150, 2.5, 14e-9, tau1)},
            {180e-9, toward(v170, 0.0, 10e-9, tau2)},
        };
        for (const auto& p : points)
            EXPECT_NEAR(ValueAt(table, "V(OUT)", p.time), p.expected, 5e-3) << p.time;
        for (const auto& [time, letter] : {std::pair{40e-9, '0'}, {62e-9, 'R'}, {100e-9, '1'}, {162e-9, 'F'},
                                           {200e-9, '0'}})
            EXPECT_EQ(WorstCaseLetterAt(table, "D(D)", time), letter) << time;
    }
    {
        ASSERT_EQ(RunWith(Circuit("worst_case_dtoa.cir", ".OPTIONS DIGMNTYMX=3", "", rows), "/T"), kExitOk)
            << Report();
        const valuetable::ValueTable table = TableOf("TNO");
        const double v150 = toward(0.0, high, 80e-9, tau2);
        EXPECT_NEAR(ValueAt(table, "V(OUT)", 69e-9), 0.0, 5e-3);
        EXPECT_NEAR(ValueAt(table, "V(OUT)", 80e-9), toward(0.0, high, 10e-9, tau2), 5e-3);
        EXPECT_NEAR(ValueAt(table, "V(OUT)", 169e-9), v150, 5e-3);
        EXPECT_NEAR(ValueAt(table, "V(OUT)", 180e-9), toward(v150, 0.0, 10e-9, tau2), 5e-3);
    }
    // Without R and F rows the interface cannot show the window.
    EXPECT_EQ(RunWith(Circuit("worst_case_dtoa.cir", ".OPTIONS DIGMNTYMX=4"), "/T"), kExitErrors) << Report();
    EXPECT_NE(Report().find("Illegal digital state on DtoA input."), std::string::npos) << Report();
}

TEST_F(WorstCaseDigitalBatch, AnAdcTakesTheMaximumDelays)
{
    // A converter has no ambiguity states: under the worst case it takes its maximum delays. The
    // convert input rises at 50 ns; TPCS 1 to 8 ns, TPSD 2 to 10 ns, TPDS 1 to 5 ns: the status is 1
    // from 58 to 73 ns, the data X from 58 and valid from 68 ns (V(IN) = 0.5 V of 1 V in 3 bits:
    // code 4). With the minimum column: 1 from 51 to 54 ns, valid from 53 ns.
    const std::string text = "ADC under the worst case\nVIN IN 0 DC 0.5\nVREF REF 0 DC 1\n"
                             "U0 STIM(1,1) $G_DPWR $G_DGND CNV IO_STD 0NS 0 50NS 1 80NS 0\n"
                             "U1 ADC(3) $G_DPWR $G_DGND IN REF 0 CNV STAT OVR B2 B1 B0 ADCTIME IO_STD\n"
                             ".MODEL ADCTIME UADC(TPCSMN=1N TPCSMX=8N TPSDMN=2N TPSDMX=10N TPDSMN=1N TPDSMX=5N)\n"
                             ".MODEL IO_STD UIO\n.TRAN 0.5NS 100NS 0 0.5NS\n.PRINT TRAN D(STAT) D(B2) D(B0)\n";
    const struct {
        const char* options;
        double statusRise, dataValid, statusFall;
    } cases[] = {
        {".OPTIONS DIGMNTYMX=4\n", 58e-9, 68e-9, 73e-9},
        {".OPTIONS DIGMNTYMX=1\n", 51e-9, 53e-9, 54e-9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(RunWith(text + c.options + ".END\n", "/T"), kExitOk) << Report();
        const valuetable::ValueTable table = TableOf("TNO");
        EXPECT_EQ(WorstCaseLetterAt(table, "D(STAT)", c.statusRise - 0.5e-9), '0');
        EXPECT_EQ(WorstCaseLetterAt(table, "D(STAT)", c.statusRise + 0.5e-9), '1');
        EXPECT_EQ(WorstCaseLetterAt(table, "D(B2)", c.statusRise + 0.5e-9), 'X');
        EXPECT_EQ(WorstCaseLetterAt(table, "D(B2)", c.dataValid + 0.5e-9), '1');
        EXPECT_EQ(WorstCaseLetterAt(table, "D(B0)", c.dataValid + 0.5e-9), '0');
        EXPECT_EQ(WorstCaseLetterAt(table, "D(STAT)", c.statusFall - 0.5e-9), '1');
        EXPECT_EQ(WorstCaseLetterAt(table, "D(STAT)", c.statusFall + 0.5e-9), '0');
    }
}

} // namespace
