"""Writes the schematic fixtures of tests/app/snh_batch_test.cpp:
  - hold.cir: a 1 kHz sine of 1 V into two sample-and-holds, one sampling every 0.137 ms (PERIOD),
    one tracking while a clock is high (SAMPLE EXPR);
  - display.cir: a relay driven by a coil pulse, a DC motor started by a step, an ammeter and a
    voltmeter on a divider and a red LED;
  - hold_neither.cir, hold_period.cir, hold_input.cir, hold_node.cir: sample-and-holds whose
    attributes cannot be run (neither PERIOD nor SAMPLE EXPR, a PERIOD of 0, no INPUT EXPR, an
    INPUT EXPR that names no node);
  - timer.cir: two timers counting a pulse train; timer_input.cir: a timer without INPUTEXPR;
  - led.cir: a red LED on its own, whose COLOR the tests replace.

Each part sits in a cell of its own, its pins joined through node-name grid texts, as the builder
of data/kinds/make_fixtures.py places them from the shipped library's pin offsets.
Usage: make_fixtures.py <library ondrix.cmp> <folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kinds"))
import make_fixtures as kinds  # noqa: E402  (the builder of the kind fixtures)

P, R = kinds.P, kinds.R

SINE = ("V", P("V1", ("VALUE", "SIN(0 1 1k)")), ["IN", "0"])

HOLD = [
    SINE,
    ("SAMPLE_AND_HOLD", P("SH1", ("INPUT EXPR", "V(IN)"), ("PERIOD", "0.137m")), ["SH", "0"]),
    R("R1", "SH", "0", "1K"),
    # The clock is high for 0.2 ms of every 0.5 ms, from 0.
    ("V", P("VCLK", ("VALUE", "PULSE(0 1 0 1n 1n 0.2m 0.5m)")), ["CLK", "0"]),
    R("RC", "CLK", "0", "1K"),
    ("SAMPLE_AND_HOLD", P("SH2", ("INPUT EXPR", "V(IN)"), ("SAMPLE EXPR", "V(CLK) > 0.5")), ["TR", "0"]),
    R("R2", "TR", "0", "1K"),
]

DISPLAY = [
    # The relay's coil: a 5 V pulse from 1 ms to 3 ms through RIN 100 and LIN 1 mH; its contacts
    # between 10 V through 1k and ground.
    ("V", P("VC", ("VALUE", "PULSE(0 5 1m 1u 1u 2m 10m)")), ["CTRL", "0"]),
    ("ANIMATED RELAY", P("K1", ("LIN", "1m"), ("RIN", "100"), ("ION", "30m"), ("IOFF", "10m"), ("RON", "1"),
                         ("ROFF", "1e9")), ["A", "0", "CTRL", "0"]),
    ("V", P("VS", ("VALUE", "10")), ["S", "0"]),
    R("RL", "S", "A", "1K"),
    # The motor: a 10 V step at 0 into RMOTOR 10 and LMOTOR 1 mH, 1 ohm below it.
    ("V", P("VM", ("VALUE", "PULSE(0 10 0 1n 1n 1 2)")), ["MIN", "0"]),
    ("ANIMATED DC MOTOR", P("MOT1", ("RPSPV", "2"), ("RMOTOR", "10"), ("LMOTOR", "1m")), ["MIN", "M", "VEL"]),
    R("RM", "M", "0", "1"),
    # 5 V into 1k, the ammeter, 1k to ground with the voltmeter across it.
    ("V", P("VD", ("VALUE", "5")), ["D", "0"]),
    R("RD1", "D", "DA", "1K"),
    ("ANIMATED METER", P("MT1", ("AMPS OR VOLTS", "Amps")), ["DA", "DB"]),
    R("RD2", "DB", "0", "1K"),
    ("ANIMATED METER", P("MT2", ("AMPS OR VOLTS", "Volts")), ["DB", "0"]),
    # 3.8 V through 100 ohm into the LED (red, 1.8 V at 20 mA).
    ("V", P("VLED", ("VALUE", "3.8")), ["LS", "0"]),
    R("RLED", "LS", "LA", "100"),
    ("ANIMATED ANALOG LED", P("LED1", ("COLOR", "Red,1.8,0.02")), ["LA", "0"]),
]


# Two timers counting the rising edges of a 1 V pulse train (12 us, 42 us, 72 us, 102 us): TM1 in
# microseconds, by 1 up to at most 2, reset by a pulse from 87 us to 92 us; TM2 in seconds, from 10
# down by 4 to at least 3, its RESET pin grounded.
TIMER = [
    ("V", P("VIN", ("VALUE", "PULSE(0 1 12u 1n 1n 10u 30u)")), ["IN", "0"]),
    R("RIN", "IN", "0", "1K"),
    ("V", P("VR", ("VALUE", "PULSE(0 1 87u 1n 1n 5u 1)")), ["RST", "0"]),
    R("RR", "RST", "0", "1K"),
    ("Timer", P("TM1", ("INPUTEXPR", "V(IN)"), ("ELAPSED_SCALE", "1e6"), ("INCREMENT", "1"), ("INITIAL", "0"),
                ("MIN", "0"), ("MAX", "2")), ["E1", "C1", "L1", "RST"]),
    ("Timer", P("TM2", ("INPUTEXPR", "V(IN)"), ("ELAPSED_SCALE", "1"), ("INCREMENT", "-4"), ("INITIAL", "10"),
                ("MIN", "3"), ("MAX", "100")), ["E2", "C2", "L2", "0"]),
]

# 3.8 V through 100 ohm into a red LED (1.8 V at 20 mA): the tests write other COLOR texts into it.
LED = [
    ("V", P("VLED", ("VALUE", "3.8")), ["LS", "0"]),
    R("RLED", "LS", "LA", "100"),
    ("ANIMATED ANALOG LED", P("LED1", ("COLOR", "Red,1.8,0.02")), ["LA", "0"]),
]


def refused(attrs):
    return [SINE, ("SAMPLE_AND_HOLD", P("SH1", *attrs), ["SH", "0"]), R("R1", "SH", "0", "1K")]


FIXTURES = {
    "hold": (HOLD, ["V(IN)", "V(SH)", "V(CLK)", "V(TR)"], "1m,0", "1u", 21),
    "display": (DISPLAY, ["V(A)", "V(CTRL)", "V(M)", "V(VEL)", "I(MT1)", "V(MT2)", "V(LA)", "I(LED1)"],
                "5m,0", "5u", 11),
    "hold_neither": (refused([("INPUT EXPR", "V(IN)")]), ["V(SH)"], "1m,0", "1u", 11),
    "hold_period": (refused([("INPUT EXPR", "V(IN)"), ("PERIOD", "0")]), ["V(SH)"], "1m,0", "1u", 11),
    "hold_input": (refused([("PERIOD", "1m")]), ["V(SH)"], "1m,0", "1u", 11),
    "hold_node": (refused([("INPUT EXPR", "V(NOWHERE)"), ("PERIOD", "1m")]), ["V(SH)"], "1m,0", "1u", 11),
    "timer": (TIMER, ["V(E1)", "V(C1)", "V(L1)", "V(E2)", "V(C2)", "V(L2)"], "120u,0", "0.5u", 25),
    "timer_input": ([TIMER[0], TIMER[1], ("Timer", P("TM1", ("MAX", "2")), ["E1", "C1", "L1", "0"])], ["V(C1)"],
                    "10u,0", "0.5u", 11),
    "led": (LED, ["V(LA)", "I(LED1)"], "1u,0", "0.1u", 2),
}


def main():
    pins = kinds.library_pins(sys.argv[1])
    for name, (parts, exprs, trange, tstep, npts) in FIXTURES.items():
        with open(os.path.join(sys.argv[2], name + ".cir"), "wb") as out:
            out.write(kinds.build(pins, parts, [], exprs, trange, tstep, npts).encode())


if __name__ == "__main__":
    main()
