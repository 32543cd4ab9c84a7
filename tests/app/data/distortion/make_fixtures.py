"""Writes the schematic fixtures of tests/app/distortion_batch_test.cpp: a common-emitter stage, a
common-source stage and a divider of noiseless resistors, each driven by V1 into the load resistor
RL, with their harmonic distortion limits. The parts are placed with the builder of data/kinds (pins joined by node-name texts).
Usage: make_fixtures.py <library ondrix.cmp> <folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kinds"))
import make_fixtures as kinds  # noqa: E402

CRLF = kinds.CRLF
P = kinds.P
R = kinds.R


def C(name, a, b, value):
    return ("Capacitor", P(name, ("CAPACITANCE", value)), [a, b])


# name -> (parts, text page, harmonic distortion limits)
FIXTURES = {
    # Bias: IC about 1 mA, gm = 38 mS; the emitter is bypassed, so the stage's HD2 is about
    # VIN / (4 VT).
    "ce_stage": (
        [("V", P("V1", ("VALUE", "SIN(0 1m 10k)")), ["IN", "0"]),
         C("C1", "IN", "B", "10u"),
         R("RB1", "VCC", "B", "100K"),
         R("RB2", "B", "0", "22K"),
         R("RC", "VCC", "C", "4.7K"),
         R("RE", "E", "0", "1K"),
         C("CE", "E", "0", "1m"),
         C("CO", "C", "OUT", "10u"),
         R("RL", "OUT", "0", "10K"),
         ("Battery", P("VCC", ("VALUE", "12")), ["VCC", "0"]),
         ("NPN", P("Q1", ("MODEL", "QN")), ["C", "B", "E"])],
        ["* The stage's transistor.",
         ".MODEL QN NPN (BF=100 IS=1E-14 VAF=100)"],
        [("F0", "10K"), ("ISource", "V1"), ("ISourceAmp", "16m,2m,2"), ("SourceRes", "None"), ("ResLoad", "RL"),
         ("Cycles", "20"), ("THDStopTol", "0"), ("TStepRatio", "2m"), ("Harmonics", "5")]),
    # A square-law MOSFET with an unbypassed source resistor (gm RS about 1.6): the feedback gives
    # its third harmonic.
    "cs_stage": (
        [("V", P("V1", ("VALUE", "SIN(0 1m 10k)")), ["IN", "0"]),
         ("Battery", P("VG", ("VALUE", "2.5")), ["G0", "0"]),
         R("RG", "G0", "G", "10K"),
         C("C1", "IN", "G", "10u"),
         R("RD", "VDD", "D", "5K"),
         C("CO", "D", "OUT", "10u"),
         R("RL", "OUT", "0", "100K"),
         R("RS", "S", "0", "1K"),
         ("Battery", P("VDD", ("VALUE", "10")), ["VDD", "0"]),
         ("NMOS", P("M1", ("MODEL", "MN")), ["D", "G", "S", "0"])],
        ["* The stage's transistor: level 1, no channel-length modulation.",
         ".MODEL MN NMOS (LEVEL=1 VTO=1 KP=2M)"],
        [("F0", "10K"), ("ISource", "V1"), ("ISourceAmp", "400m,50m,2"), ("SourceRes", "None"),
         ("ResLoad", "RL"), ("Cycles", "20"), ("THDStopTol", "0"), ("TStepRatio", "2m"), ("Harmonics", "5")]),
    # A divider of two resistors whose model makes no noise (NM=0): a noise run of it gives none.
    "quiet_divider": (
        [("V", P("V1", ("VALUE", "SIN(0 1m 10k)")), ["IN", "0"]),
         ("Resistor", P("R1", ("RESISTANCE", "1K"), ("MODEL", "RQ")), ["IN", "OUT"]),
         ("Resistor", P("RL", ("RESISTANCE", "10K"), ("MODEL", "RQ")), ["OUT", "0"])],
        ["* Resistors without thermal noise.",
         ".MODEL RQ RES (R=1 NM=0)"],
        [("F0", "10K"), ("ISource", "V1"), ("ISourceAmp", "1m"), ("SourceRes", "None"), ("ResLoad", "RL"),
         ("Cycles", "20"), ("THDStopTol", "0"), ("TStepRatio", "2m"), ("Harmonics", "5")]),
}


def main():
    pins = kinds.library_pins(sys.argv[1])
    for name, (parts, text, limits) in FIXTURES.items():
        body = kinds.build(pins, parts, text, ["V(OUT)"], "1m,0", "1u", 11)
        body += CRLF.join(["[HmDistortion]", "OperPoint=True"]) + CRLF
        body += CRLF.join(["[Limits]", "Analysis=HmDistortion"] + ["%s=%s" % pair for pair in limits]) + CRLF
        with open(os.path.join(sys.argv[2], name + ".cir"), "w", newline="") as out:
            out.write(body)


if __name__ == "__main__":
    main()
