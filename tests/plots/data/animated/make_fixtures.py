"""Writes the schematic fixtures of tests/plots/animated_parts_test.cpp and of the window tests of
animated parts (tests/gui/animation_test.cpp copies them):
  - animated.cir: a red LED driven by 5 V through 100 ohm (lit), a second one by 2 V through 1k
    (dark), a voltmeter across the lower half of a 10 V divider of two 1k and an ammeter in series
    with it;
  - switches.cir: 10 V into 1k over an SPST switch SW1 (STATE Closed, GROUP "G"), a second one SW2
    (Open, GROUP "!g", the group inverted) the same way, and an SPDT switch SW3 (STATE "up") whose
    common C is loaded by 1k from A at 10 V and B at 0 V;
  - bad_scale.cir: a meter whose SCALE is no multiplier ("1m/" does not evaluate);
  - digital_switch.cir: a digital switch U1 (STATE 0) drives node L, which a digital LED U2 shows.

Each part sits in a cell of its own, its pins joined through node-name grid texts, as the builder
of tests/app/data/kinds/make_fixtures.py places them from the shipped library's pin offsets.
Usage: make_fixtures.py <library ondrix.cmp> <folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "app", "data",
                                "kinds"))
import make_fixtures as kinds  # noqa: E402  (the builder of the kind fixtures)

P, R, IO = kinds.P, kinds.R, kinds.IO

ANIMATED = [
    ("V", P("VL1", ("VALUE", "5")), ["L1S", "0"]),
    R("RL1", "L1S", "L1A", "100"),
    ("ANIMATED ANALOG LED", P("LED1", ("COLOR", "Red,1.8,0.02")), ["L1A", "0"]),
    ("V", P("VL2", ("VALUE", "2")), ["L2S", "0"]),
    R("RL2", "L2S", "L2A", "1K"),
    ("ANIMATED ANALOG LED", P("LED2", ("COLOR", "Red,1.8,0.02")), ["L2A", "0"]),
    ("V", P("VD", ("VALUE", "10")), ["D", "0"]),
    R("RD1", "D", "DA", "1K"),
    ("ANIMATED METER", P("AM1", ("AMPS OR VOLTS", "Amps"), ("ANALOG OR DIGITAL", "Digital")), ["DA", "DB"]),
    R("RD2", "DB", "0", "1K"),
    ("ANIMATED METER", P("VM1", ("AMPS OR VOLTS", "Volts"), ("ANALOG OR DIGITAL", "Digital")), ["DB", "0"]),
]

SWITCHES = [
    ("V", P("V1", ("VALUE", "10")), ["S", "0"]),
    ("ANIMATED SPST SWITCH", P("SW1", ("STATE", "Closed"), ("RON", "1"), ("ROFF", "1e9"), ("GROUP", "G")), ["S", "O1"]),
    R("R1", "O1", "0", "1K"),
    ("ANIMATED SPST SWITCH", P("SW2", ("STATE", "Open"), ("RON", "1"), ("ROFF", "1e9"), ("GROUP", "!g")), ["S", "O2"]),
    R("R2", "O2", "0", "1K"),
    ("ANIMATED SPDT SWITCH", P("SW3", ("STATE", "up"), ("RON", "1"), ("ROFF", "1e9")), ["S", "0", "O3"]),
    R("R3", "O3", "0", "1K"),
]

BAD_SCALE = [
    ("V", P("VD", ("VALUE", "10")), ["D", "0"]),
    R("RD1", "D", "0", "1K"),
    ("ANIMATED METER", P("VM1", ("AMPS OR VOLTS", "Volts"), ("ANALOG OR DIGITAL", "Analog"), ("SCALE", "m/"),
                         ("AUTOSCALE", "Off")), ["D", "0"]),
]

DIGITAL_SWITCH = [
    ("DIGITAL SWITCH", P("U1", ("STATE", "0"), IO), ["L"]),
    ("DIGITAL LED", P("U2", IO), ["L"]),
]

FIXTURES = {
    "animated": (ANIMATED, ["V(L1A)", "I(LED1)", "I(LED2)", "V(DB)"], "1m,0", "0.1m", 11),
    "switches": (SWITCHES, ["V(O1)", "V(O2)", "V(O3)"], "1m,0", "0.1m", 11),
    "bad_scale": (BAD_SCALE, ["V(D)"], "1m,0", "0.1m", 11),
    "digital_switch": (DIGITAL_SWITCH, ["D(L)"], "1u,0", "0.1u", 11),
}

MODELS = {"digital_switch": [".MODEL IO_STD UIO"]}


def main():
    pins = kinds.library_pins(sys.argv[1])
    for name, (parts, exprs, trange, tstep, npts) in FIXTURES.items():
        with open(os.path.join(sys.argv[2], name + ".cir"), "wb") as out:
            out.write(kinds.build(pins, parts, MODELS.get(name, []), exprs, trange, tstep, npts).encode())


if __name__ == "__main__":
    main()
