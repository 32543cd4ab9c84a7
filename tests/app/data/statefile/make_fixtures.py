"""Writes the schematic fixtures of the displays' cases in tests/app/state_variables_batch_test.cpp:
  - displays.cir: two stimuli step a seven-segment display through the digits 0 to 9 every 20 ns
    (its segments a to g behind buffers of 15 ns), and a digital LED shows a flip-flop that toggles
    15 ns after every rising edge of the stimuli's clock (high from 20 ns for 20 ns every 40 ns);
  - displays_bare.cir: the same logic without the two displays (the circuit the file of an earlier
    build, which refused the displays, was written for: displays_older.TOP).
The displays' nodes change 15 ns after a pattern or an edge, never on a printed time (every 10 ns).

Each part sits in a cell of its own, its pins joined through node-name grid texts, as the builder
of data/kinds/make_fixtures.py places them from the shipped library's pin offsets.
Usage: make_fixtures.py <library ondrix.cmp> <folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kinds"))
import make_fixtures as kinds  # noqa: E402  (the builder of the kind fixtures)

P = kinds.P
IO = kinds.IO

# The segments a to g of the digits 0 to 9.
DIGITS = ["1111110", "0110000", "1101101", "1111001", "0110011", "1011011", "1011111", "1110000", "1111111",
          "1111011"]


def patterns(bits):
    """The stimulus's command: pattern i at 20 i ns, its digit i mod 10 and the clock i mod 2."""
    steps = []
    for i in range(21):
        word = DIGITS[i % 10] + str(i % 2)
        steps.append("%dNS %s" % (20 * i, "".join(word[b] for b in bits)))
    return " ".join(steps)


LOGIC = [
    ("STIM", P("U1", ("FORMAT", "1111"), ("COMMAND", patterns([0, 1, 2, 3])), IO), ["SA", "SB", "SC", "SD"]),
    ("STIM", P("U2", ("FORMAT", "1111"), ("COMMAND", patterns([4, 5, 6, 7])), IO), ["SE", "SF", "SG", "CLK"]),
] + [("BUF", P("U%d" % (3 + i), ("TIMING MODEL", "D15"), IO), ["S" + seg, seg]) for i, seg in enumerate("ABCDEFG")] + [
    ("DFF", P("U10", ("TIMING MODEL", "DFF15"), IO), ["$D_HI", "$D_HI", "CLK", "QB", "L", "QB"]),
]

DISPLAYS = [
    ("SEVEN SEGMENT", P("U20", ("ON STATE", "High"), IO), list("ABCDEFG")),
    ("DIGITAL LED", P("U21", IO), ["L"]),
]

MODELS = [".MODEL IO_STD UIO", ".MODEL D15 UGATE (TPLHTY=15NS TPHLTY=15NS)",
          ".MODEL DFF15 UEFF (TPCLKQLHTY=15NS TPCLKQHLTY=15NS)"]

ROWS = ["D(%s)" % node for node in "ABCDEFGL"]

FIXTURES = {
    "displays": LOGIC + DISPLAYS,
    "displays_bare": LOGIC,
}


def main():
    pins = kinds.library_pins(sys.argv[1])
    for name, parts in FIXTURES.items():
        text = kinds.build(pins, parts, MODELS, ROWS, "400n,0", "1n", 41)
        # The state comes from the file alone: no operating point.
        text = text.replace("[Transient]\r\nOperPoint=True", "[Transient]\r\nOperPoint=False")
        with open(os.path.join(sys.argv[2], name + ".cir"), "wb") as out:
            out.write(text.encode())


if __name__ == "__main__":
    main()
