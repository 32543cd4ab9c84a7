"""Writes amp50.cir (harmonic distortion of 50 common-emitter stages driven by V1, the output of the
last one into RL) and amp50_tran.cir (the same circuit with V1 given each case's waveform by a
.PARAM, for the plain transients of the same cases). Usage: make_amplifier.py <ondrix.cmp> <folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "app", "data",
                                "kinds"))
import make_fixtures as kinds  # noqa: E402

P = kinds.P
R = kinds.R
STAGES = 50
LEVELS = "4m,1m,2"      # Log: 1m, 2m, 4m
CYCLES = 20
RATIO = "2m"


def parts(value):
    out = [("V", P("V1", ("VALUE", value)), ["IN", "0"]),
           ("Battery", P("VCC", ("VALUE", "12")), ["VCC", "0"])]
    for i in range(STAGES):
        s = str(i)
        out += [("Capacitor", P("C1_" + s, ("CAPACITANCE", "10u")), ["IN", "B" + s]),
                R("RB1_" + s, "VCC", "B" + s, "100K"), R("RB2_" + s, "B" + s, "0", "22K"),
                R("RC_" + s, "VCC", "C" + s, "4.7K"), R("RE_" + s, "E" + s, "0", "1K"),
                ("Capacitor", P("CE_" + s, ("CAPACITANCE", "1m")), ["E" + s, "0"]),
                ("NPN", P("Q" + s, ("MODEL", "QN")), ["C" + s, "B" + s, "E" + s])]
    out += [("Capacitor", P("CO", ("CAPACITANCE", "10u")), ["C0", "OUT"]), R("RL", "OUT", "0", "10K")]
    return out


def main():
    pins = kinds.library_pins(sys.argv[1])
    text = [".MODEL QN NPN (BF=100 IS=1E-14 VAF=100)", ".PARAM LEVEL=1m"]
    limits = [("F0", "10K"), ("ISource", "V1"), ("ISourceAmp", LEVELS), ("SourceRes", "None"), ("ResLoad", "RL"),
              ("Cycles", str(CYCLES)), ("THDStopTol", "0"), ("TStepRatio", RATIO), ("Harmonics", "5")]
    body = kinds.build(pins, parts("SIN(0 1m 10k)"), text, ["V(OUT)"], "1m,0", "1u", 11)
    body += "\r\n".join(["[HmDistortion]", "OperPoint=True", "[Limits]", "Analysis=HmDistortion"] +
                        ["%s=%s" % pair for pair in limits]) + "\r\n"
    with open(os.path.join(sys.argv[2], "amp50.cir"), "w", newline="") as out:
        out.write(body)
    # The transient of one case: 20 periods of 10 kHz, at most the step of the distortion run (its
    # 16384 points over the case).
    tran = kinds.build(pins, parts("SIN(0 {LEVEL} 10k)"), text, ["V(OUT)"], "2m,0", "%.6gn" % (2e6 / 16383), 11)
    with open(os.path.join(sys.argv[2], "amp50_tran.cir"), "w", newline="") as out:
        out.write(tran)


if __name__ == "__main__":
    main()
