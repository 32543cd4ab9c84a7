// What the built program does with a DAC: a U DAC line reads the states of its digital inputs from
// the digital simulator, here a STIM of three bits. Its output is V(REF) · code / 2^(n+1) with the
// code counted in half steps ("1" two, "X" one): 101 gives 5 V · 10 / 16 = 3.125 V, 011 gives
// 1.875 V, 0X0 gives 0.625 V (transient, each checked within 1e-6 V between the ramps of 10 ns);
// the DC sweep of V(REF) gives 0.625 · V(REF), the AC run the gain 0.625 from V(REF).
// The sample-and-hold and the display parts are parts of schematics, run from the schematic files
// of data/snh/ (written by data/snh/make_fixtures.py):
//  - hold.cir: a 1 kHz sine of 1 V into a sample-and-hold of PERIOD 0.137 ms, whose output between
//    the sampling instants k·T and (k+1)·T is sin(2π·1k·k·T) (checked within 1e-6 V at the printed
//    times, none of which is a sampling instant), and into one of SAMPLE EXPR V(CLK) > 0.5, which
//    follows the sine while the clock is high and holds its value at the clock's falling corner
//    (0.2 ms + 1 ns, 0.7 ms + 1 ns) while it is low;
//  - display.cir: the relay's contacts closed from when its coil current passes ION until it falls
//    below IOFF (the 5 V coil pulse from 1 to 3 ms), the motor's winding current rising with τ = LMOTOR/(RMOTOR + 1 ohm)
//    and its velocity pin reading RPSPV times the voltage across the winding, the ammeter's current
//    and the voltmeter's voltage on a divider, the LED at its 1.8 V and 20 mA;
//  - sample-and-holds whose attributes cannot be run (neither PERIOD nor SAMPLE EXPR, a PERIOD of
//    0, no INPUT EXPR, an INPUT EXPR naming no node) stop with their message, exit code 2, no table.
// Their checks of the devices' own records are tests/models/sample_hold_test.cpp and
// display_parts_test.cpp.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

class SnhBatch : public testdoubles::AcRunFixture {};

TEST_F(SnhBatch, ADacConvertsTheStatesOfItsInputs)
{
    const std::string circuit = std::string("DAC\nVREF REF 0 5 AC 1\n") +
                                "U0 STIM(3,111) $G_DPWR $G_DGND B2 B1 B0 IOSTD 0NS 101 5US 011 7US 0X0\n"
                                "U1 DAC(3) $G_DPWR $G_DGND OUT REF 0 B2 B1 B0 DACTIME IOSTD\n"
                                "RL OUT 0 1K\n.MODEL DACTIME UDAC(TSWTY=10N)\n.MODEL IOSTD UIO\n";
    ASSERT_EQ(RunWith(circuit + ".TRAN 1U 10U\n.PRINT TRAN V(OUT)\n.END\n", "/T"), 0) << Report();
    const valuetable::ValueTable transient = TableOf("TNO");
    ASSERT_EQ(transient.rows.size(), 11u);
    for (const std::vector<double>& row : transient.rows) {
        const double t = row[0];
        const double expected = t < 5.5e-6 ? 3.125 : t < 7.5e-6 ? 1.875 : 0.625;
        EXPECT_NEAR(row[1], expected, 1e-6) << t;
    }
    ASSERT_EQ(RunWith(circuit + ".DC VREF 1 5 1\n.PRINT DC V(OUT)\n.END\n", "/D"), 0) << Report();
    const valuetable::ValueTable sweep = TableOf("DNO");
    ASSERT_EQ(sweep.rows.size(), 5u);
    for (const std::vector<double>& row : sweep.rows)
        EXPECT_NEAR(row[1], 0.625 * row[0], 1e-6) << row[0];
    ASSERT_EQ(RunWith(circuit + ".AC LIN 2 1K 2K\n.PRINT AC VM(OUT)\n.END\n", "/A"), 0) << Report();
    const valuetable::ValueTable ac = TableOf("ANO");
    ASSERT_EQ(ac.rows.size(), 2u);
    for (const std::vector<double>& row : ac.rows)
        EXPECT_NEAR(row[1], 0.625, 1e-6);
}

double Sine(double t)
{
    return std::sin(2.0 * std::numbers::pi * 1e3 * t);
}

TEST_F(SnhBatch, SampleAndHoldOfASchematicHoldsTheSineAtItsSamplingInstants)
{
    ASSERT_EQ(RunWith(referencedata::DataText("snh", "hold.cir"), "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    const std::vector<double> t = table.Values("T");
    const std::vector<double> in = table.Values("V(IN)");
    const std::vector<double> periodic = table.Values("V(SH)");
    const std::vector<double> clocked = table.Values("V(TR)");
    ASSERT_EQ(t.size(), 21u) << Text("circuit.TNO");
    ASSERT_EQ(in.size(), t.size());
    ASSERT_EQ(periodic.size(), t.size());
    ASSERT_EQ(clocked.size(), t.size());
    const double period = 0.137e-3;
    int tracked = 0, held = 0;
    // The printed values are interpolated linearly between accepted points at most 1 us apart: the
    // sine's curvature makes that up to (2π·1k)²·(1 us)²/8 = 4.9e-6 V, so what follows the sine is
    // checked within 1e-5 V; held values are flat and checked within 1e-6 V.
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(in[i], Sine(t[i]), 1e-5) << t[i];
        const double k = std::floor(t[i] / period);
        EXPECT_NEAR(periodic[i], Sine(k * period), 1e-6) << "t = " << t[i] << " (sample " << k << ")";
        // The clock is above 0.5 V from 0.5 ns to 0.2 ms + 1.5 ns and from 0.5 ms + 0.5 ns to
        // 0.7 ms + 1.5 ns (at 0.5 ms its rise starts from 0 V; at 0 the initial hold and the sine
        // are both 0). The held value is the sine at the falling corner, the last tracking point,
        // within the 1e-5 V of the interpolation.
        const double ms = t[i] * 1e3;
        if (ms < 0.2 + 1e-9 || (ms > 0.5 + 1e-9 && ms < 0.7 + 1e-9)) {
            EXPECT_NEAR(clocked[i], Sine(t[i]), 1e-5) << "tracking at " << t[i];
            ++tracked;
        } else {
            EXPECT_NEAR(clocked[i], Sine((ms < 0.5 + 1e-9 ? 0.2e-3 : 0.7e-3) + 1e-9), 1e-5) << "holding at " << t[i];
            ++held;
        }
    }
    EXPECT_EQ(tracked, 9);
    EXPECT_EQ(held, 12);
}

TEST_F(SnhBatch, DisplayPartsOfASchematic)
{
    ASSERT_EQ(RunWith(referencedata::DataText("snh", "display.cir"), "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    const std::vector<double> t = table.Values("T");
    ASSERT_EQ(t.size(), 11u) << Text("circuit.TNO");
    const std::vector<double> contacts = table.Values("V(A)");
    const std::vector<double> winding = table.Values("V(M)");
    const std::vector<double> velocity = table.Values("V(VEL)");
    const std::vector<double> ammeter = table.Values("I(MT1)");
    const std::vector<double> voltmeter = table.Values("V(MT2)");
    const std::vector<double> led = table.Values("V(LA)");
    const std::vector<double> ledCurrent = table.Values("I(LED1)");
    for (const std::vector<double>* column : {&contacts, &winding, &velocity, &ammeter, &voltmeter, &led, &ledCurrent})
        ASSERT_EQ(column->size(), t.size());
    // The relay: 10 V through 1k over RON 1 or ROFF 1e9. The coil current (5 V over RIN 100, τ 10
    // us) passes ION 30 mA 9 us after the rise at 1 ms and falls below IOFF 10 mA 16 us after the
    // fall at 3.001 ms.
    const double closed = 10.0 / 1001.0;
    const double open = 10.0 * 1e9 / (1e9 + 1e3);
    // The motor: V(M) = 10/11 · (1 − e^(−t/τ)) after the 1 ns rise, τ = 1 mH / 11 ohm; its velocity
    // pin reads (10 V − V(M)) · RPSPV 2.
    const double tau = 1e-3 / 11.0;
    // The divider: the ammeter's 0.001 ohm in series, the voltmeter's 1/GMIN (1e12) beside 1k.
    const double r2 = 1e3 * 1e12 / (1e3 + 1e12);
    const double current = 5.0 / (1e3 + 0.001 + r2);
    for (size_t i = 0; i < t.size(); ++i) {
        const double ms = t[i] * 1e3;
        const bool on = ms > 1.1 && ms < 3.001;
        EXPECT_NEAR(contacts[i], on ? closed : open, 1e-6) << "relay at " << ms << " ms";
        const double m = t[i] == 0.0 ? 0.0 : 10.0 / 11.0 * (1.0 - std::exp(-(t[i] - 1e-9) / tau));
        EXPECT_NEAR(winding[i], m, 1e-4 * 10.0 / 11.0) << "motor at " << ms << " ms";
        // Seven printed digits: 18.18182 is rounded to 1e-5.
        EXPECT_NEAR(velocity[i], t[i] == 0.0 ? 0.0 : (10.0 - winding[i]) * 2.0, 1e-5) << "velocity at " << ms << " ms";
        EXPECT_NEAR(ammeter[i], current, 1e-9) << ms;
        EXPECT_NEAR(voltmeter[i], current * r2, 1e-6) << ms;
        // The red LED's 1.8 V within the 5e-5 V its fit's thermal voltage moves it; 20 mA.
        EXPECT_NEAR(led[i], 1.8, 1e-4) << ms;
        EXPECT_NEAR(ledCurrent[i], 0.02, 1e-6) << ms;
        EXPECT_NEAR(ledCurrent[i], (3.8 - led[i]) / 100.0, 1e-8) << ms;   // within the printed digits
    }
}

TEST_F(SnhBatch, SampleAndHoldAttributesThatCannotBeRunStopTheRun)
{
    struct Refused {
        const char* fixture;
        const char* message;
    };
    const Refused cases[] = {
        {"hold_neither", "Error Either SAMPLE EXPR or PERIOD must be specified."},
        {"hold_period", "Error Bad 'PERIOD'."},
        {"hold_input", "Error Missing value for 'INPUT EXPR'."},
        // An expression of a part's attribute that names no node is an error like the others.
        {"hold_node", "Error Can't find label 'NOWHERE' in V(...)"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(RunWith(referencedata::DataText("snh", std::string(c.fixture) + ".cir"), "/T"), kExitErrors);
        EXPECT_NE(Report().find(std::string(c.message) + "\n\tPart:\tSH1\n"), std::string::npos) << Report();
        EXPECT_FALSE(std::filesystem::exists(dir / "circuit.TNO"));
    }
}

// The two timers of timer.cir count the rising edges of V(IN), a 1 V pulse train whose rises end at
// 12.001, 42.001, 72.001 and 102.001 us. A timer triggers at the first accepted point at which its
// INPUTEXPR has reached 0.99999: the engine's point at the rise's end, or the one after it (its
// steps there are ns long), so each trigger time is checked within 10 ns after the rise's end. At
// every printed time (none near a corner):
//  - COUNT: TM1 counts 0, 1, 2, then holds at its MAX 2, is set back to its INITIAL 0 while its
//    RESET pin is at 1 V (87 to 92 us) and counts 1 after the fourth edge; TM2 counts down from its
//    INITIAL 10 by 4: 6, then 3 (2 held at its MIN 3), 3;
//  - LAST: the time of the last trigger (0, the run's start, before the first);
//  - ELAPSED: ELAPSED_SCALE (1e6 for TM1, 1 for TM2) times the time since the last trigger, exact
//    against the printed LAST within the printed digits.
TEST_F(SnhBatch, TimersCountTheRisingEdgesOfTheirInput)
{
    ASSERT_EQ(RunWith(referencedata::DataText("snh", "timer.cir"), "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    const std::vector<double> t = table.Values("T");
    ASSERT_EQ(t.size(), 25u) << Text("circuit.TNO");
    const double edges[] = {12.001e-6, 42.001e-6, 72.001e-6, 102.001e-6};
    struct Timer {
        const char* elapsed;
        const char* count;
        const char* last;
        double scale;
        double counts[5];   // before the first edge, after each
    };
    const Timer timers[] = {{"V(E1)", "V(C1)", "V(L1)", 1e6, {0, 1, 2, 2, 1}},
                            {"V(E2)", "V(C2)", "V(L2)", 1.0, {10, 6, 3, 3, 3}}};
    for (const Timer& timer : timers) {
        SCOPED_TRACE(timer.count);
        const std::vector<double> elapsed = table.Values(timer.elapsed);
        const std::vector<double> count = table.Values(timer.count);
        const std::vector<double> last = table.Values(timer.last);
        ASSERT_EQ(elapsed.size(), t.size());
        ASSERT_EQ(count.size(), t.size());
        ASSERT_EQ(last.size(), t.size());
        for (size_t i = 0; i < t.size(); ++i) {
            int edge = 0;
            while (edge < 4 && t[i] > edges[edge])
                ++edge;
            double expected = timer.counts[edge];
            const bool reset = timer.scale == 1e6 && t[i] > 87e-6 && t[i] < 102e-6;
            if (reset)
                expected = 0.0;
            EXPECT_EQ(count[i], expected) << "t = " << t[i];
            if (edge == 0) {
                EXPECT_EQ(last[i], 0.0) << "t = " << t[i];
            } else {
                EXPECT_GE(last[i], edges[edge - 1] - 1e-12) << "t = " << t[i];
                EXPECT_LE(last[i], edges[edge - 1] + 10e-9) << "t = " << t[i];
            }
            const double tolerance = 1e-6 * timer.scale * t[i] + 1e-12;
            EXPECT_NEAR(elapsed[i], timer.scale * (t[i] - last[i]), tolerance)
                << "t = " << t[i];
        }
    }
}

// A timer without INPUTEXPR stops the run with its message naming the part; so does an
// ELAPSED_SCALE that is no number.
TEST_F(SnhBatch, TimerAttributesThatCannotBeRunStopTheRun)
{
    EXPECT_EQ(RunWith(referencedata::DataText("snh", "timer_input.cir"), "/T"), kExitErrors);
    EXPECT_NE(Report().find("Error Missing value for 'INPUTEXPR'.\n\tPart:\tTM1\n"),
              std::string::npos)
        << Report();
    EXPECT_EQ(Report().find("Missing expression"), std::string::npos) << Report();
    EXPECT_FALSE(std::filesystem::exists(dir / "circuit.TNO"));

    std::string circuit = referencedata::DataText("snh", "timer.cir");
    const std::string scale = "ELAPSED_SCALE\r\nV=1e6\r\n";
    const size_t at = circuit.find(scale);
    ASSERT_NE(at, std::string::npos);
    circuit.replace(at, scale.size(), "ELAPSED_SCALE\r\nV=one\r\n");
    EXPECT_EQ(RunWith(circuit, "/T"), kExitErrors);
    EXPECT_NE(Report().find("Error Bad 'ELAPSED_SCALE'.\n\tPart:\tTM1\n"), std::string::npos)
        << Report();
    EXPECT_FALSE(std::filesystem::exists(dir / "circuit.TNO"));
}

// The LED's COLOR fields (name, VF, IF, RS, CJO) make a diode that carries IF at VF: values that
// make none (IF not above 0, a negative RS or CJO, VF not above RS·IF, a VF whose saturation
// current comes out 0) and a field that is no number stop the run naming the part and COLOR.
TEST_F(SnhBatch, LedColorsThatMakeNoDiodeStopTheRun)
{
    const std::string fixture = referencedata::DataText("snh", "led.cir");
    ASSERT_EQ(RunWith(fixture, "/T"), kExitOk) << Report();
    const std::vector<double> current = TableOf("TNO").Values("I(LED1)");
    ASSERT_FALSE(current.empty());
    EXPECT_NEAR(current[0], 0.02, 1e-6);
    const std::string red = "V=Red,1.8,0.02\r\n";
    ASSERT_NE(fixture.find(red), std::string::npos);
    const char* const colors[] = {"Red,1.8,0",        "Red,1.8,-0.02", "Red,1.8,0.02,-1",
                                  "Red,1.8,0.02,.5,-1p", "Red,1.8,0.02,100", "Red,40,0.02",
                                  "Red,two"};
    for (const char* color : colors) {
        SCOPED_TRACE(color);
        std::string circuit = fixture;
        circuit.replace(circuit.find(red), red.size(), std::string("V=") + color + "\r\n");
        std::filesystem::remove(dir / "circuit.TNO");
        EXPECT_EQ(RunWith(circuit, "/T"), kExitErrors) << Report();
        EXPECT_NE(Report().find("Error Bad 'COLOR'.\n\tPart:\tLED1\n"), std::string::npos)
            << Report();
        EXPECT_FALSE(std::filesystem::exists(dir / "circuit.TNO"));
    }
}

} // namespace
