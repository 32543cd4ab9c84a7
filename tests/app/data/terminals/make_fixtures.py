"""Writes parts.cir, the schematic fixture of tests/app/terminals_batch_test.cpp: the parts whose
terminal voltages expressions read by name, each in a DC circuit worked by hand (the transient
starts from the operating point and stays there).

The parts are placed with the builder of data/kinds/make_fixtures.py (each pin a node-name grid
text, pin offsets from the shipped library). Usage: make_fixtures.py <library ondrix.cmp> <folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kinds"))
import make_fixtures as kinds  # noqa: E402  (the builder of the kind fixtures)
P, R = kinds.P, kinds.R

PARTS = [
    ("V", P("VDD", ("VALUE", "10")), ["VDD", "0"]),
    ("V", P("VD5", ("VALUE", "5")), ["D5", "0"]),
    ("V", P("V1V", ("VALUE", "1")), ["N1", "0"]),
    ("V", P("V2V", ("VALUE", "2")), ["N2", "0"]),
    ("V", P("V3V", ("VALUE", "3")), ["N3", "0"]),
    ("V", P("VCC", ("VALUE", "15")), ["VP", "0"]),
    ("V", P("VEE", ("VALUE", "-15")), ["VN", "0"]),
    # The relay: a 20 mA coil current (10 V over RIN 100 and 400) holds it on, RON 100 between
    # 1k and 1k.
    ("ANIMATED RELAY", P("K1", ("LIN", "1m"), ("RIN", "100"), ("ION", "10m"), ("IOFF", "5m"), ("RON", "100"),
                         ("ROFF", "1e9")), ["RO", "RM", "VDD", "RIM"]),
    R("RK", "RIM", "0", "400"),
    R("R6", "VDD", "RO", "1K"),
    R("RRM", "RM", "0", "1K"),
    # The SPDT switch Up: A to C through RON 100, B to C through ROFF.
    ("ANIMATED SPDT SWITCH", P("SW6", ("STATE", "Up"), ("RON", "100"), ("ROFF", "1e9")), ["SA", "SB", "SC"]),
    R("RA", "VDD", "SA", "1K"),
    R("RB", "VDD", "SB", "2K"),
    R("RC", "SC", "0", "1K"),
    # The DPST switch closed: RON 50 in both pairs.
    ("ANIMATED DPST SWITCH", P("SW1", ("STATE", "Closed"), ("RON", "50"), ("ROFF", "1e9")), ["QA", "QB", "QC", "QD"]),
    R("RQA", "VDD", "QA", "1K"),
    R("RQB", "QB", "0", "1K"),
    R("RQC", "D5", "QC", "1K"),
    R("RQD", "QD", "0", "2K"),
    ("ANIMATED TRAFFIC LIGHT", P("TL1", ("TURN-ON VOLTAGES", "2")), ["N1", "N2", "N3"]),
    # Two-terminal parts: the voltage between their pins.
    ("Battery", P("B1", ("VALUE", "9")), ["BP", "0"]),
    R("RBP", "BP", "0", "1K"),
    ("ANIMATED SPST SWITCH", P("SW5", ("STATE", "Closed"), ("RON", "10"), ("ROFF", "1e9")), ["S5", "0"]),
    R("RS5", "VDD", "S5", "990"),
    ("ANIMATED ANALOG LED", P("LED1", ("COLOR", "Red,1.8,0.02")), ["LA", "0"]),
    R("RLA", "VDD", "LA", "1K"),
    ("ANIMATED METER", P("MET1", ("AMPS OR VOLTS", "Volts")), ["N2", "0"]),
    ("ANIMATED ANALOG BAR", P("BAR1", ("LOW", "0"), ("HIGH", "10")), ["N3", "0"]),
    ("ANIMATED DC MOTOR", P("MOT1", ("RPSPV", "10"), ("RMOTOR", "10"), ("LMOTOR", "1m")), ["N2", "MM", "VEL"]),
    R("RMM", "MM", "0", "10"),
    ("Loop Gain Probe", P("PR1"), ["N3", "PB"]),
    R("RPB", "PB", "0", "1K"),
    # Inverting amplifiers (1k, 10k) from 1 V, one per op-amp level.
    R("R1A", "N1", "M1N", "1K"),
    R("R2A", "M1N", "O1", "10K"),
    ("Opamp", P("X1", ("MODEL", "OPA1")), ["0", "M1N", "VN", "O1", "VP"]),
    R("R1B", "N1", "M2N", "1K"),
    R("R2B", "M2N", "O2", "10K"),
    ("Opamp", P("X2", ("MODEL", "OPA2")), ["0", "M2N", "VN", "O2", "VP"]),
    R("R1C", "N1", "M3N", "1K"),
    R("R2C", "M3N", "O3", "10K"),
    ("Opamp", P("X3", ("MODEL", "OPA3")), ["0", "M3N", "VN", "O3", "VP"]),
    # A lossless line: 10 V through 100 into port A, 200 back to ground from A-, 300 across port B,
    # B- held at 2 V.
    ("Tline", P("T1", ("VALUE", "Z0=50 TD=1u")), ["TA", "TAM", "TB", "N2"]),
    R("RTS", "VDD", "TA", "100"),
    R("RTM", "TAM", "0", "200"),
    R("RTL", "TB", "N2", "300"),
]

TEXT = ["* The op-amp models.", ".MODEL OPA1 OPA (LEVEL=1 A=1000)", ".MODEL OPA2 OPA (LEVEL=2 A=1000)",
        ".MODEL OPA3 OPA (LEVEL=3 A=2000)"]

EXPRESSIONS = ["VIN(K1)", "VOUT(K1)", "VAC(SW6)", "VBC(SW6)", "VAB(SW1)", "VCD(SW1)", "VR(TL1)", "VY(TL1)",
               "VG(TL1)", "V(B1)", "V(SW5)", "V(LED1)", "V(LA)", "V(MET1)", "V(BAR1)", "V(MOT1)", "V(PR1)",
               "VPM(X1)", "VOUT(X1)", "VP(X1)", "VM(X1)", "VCC(X1)", "VEE(X1)", "VPM(X2)", "VOUT(X2)", "VPM(X3)",
               "V(M3N)", "VOUT(X3)", "VA(T1)", "VAP(T1)", "VAM(T1)", "VB(T1)", "VBP(T1)", "VBM(T1)"]


def main():
    pins = kinds.library_pins(sys.argv[1])
    with open(os.path.join(sys.argv[2], "parts.cir"), "wb") as out:
        out.write(kinds.build(pins, PARTS, TEXT, EXPRESSIONS, "1m,0", "0.1m", 11).encode())


if __name__ == "__main__":
    main()
