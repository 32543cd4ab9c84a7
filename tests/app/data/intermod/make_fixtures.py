"""Writes the schematic fixtures of tests/app/intermod_batch_test.cpp: the common-emitter and the
common-source stage of data/distortion, and a stage whose transfer is the third-order part of a
tanh, each with its intermodulation distortion limits (two tones F1 = 10 kHz and F2 = 12 kHz, so
that F2-F1, 2F2-F1 and 2F1-F2 fall on lines of their own in the common period of 0.5 ms).
Usage: make_fixtures.py <library ondrix.cmp> <folder>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "kinds"))
import make_fixtures as kinds  # noqa: E402

import importlib.util  # noqa: E402

spec = importlib.util.spec_from_file_location("harmonic_fixtures", os.path.join(HERE, "..", "distortion",
                                                                               "make_fixtures.py"))
harmonic = importlib.util.module_from_spec(spec)
spec.loader.exec_module(harmonic)

CRLF = kinds.CRLF
P = kinds.P
R = kinds.R

COMMON = [("F1", "10K"), ("F2", "12K"), ("LOSource", "None"), ("ISource", "V1"), ("F1Level", "1"),
          ("Cycles", "4")]

# name -> (parts, text page, intermodulation limits)
FIXTURES = {
    "ce_stage": (harmonic.FIXTURES["ce_stage"][0], harmonic.FIXTURES["ce_stage"][1],
                 COMMON + [("F2Level", "8m,2m,2"), ("SourceRes", "None"), ("ResLoad", "RL"), ("TStepRatio", "2m")]),
    "cs_stage": (harmonic.FIXTURES["cs_stage"][0], harmonic.FIXTURES["cs_stage"][1],
                 COMMON + [("F2Level", "200m,50m,2"), ("SourceRes", "None"), ("ResLoad", "RL"),
                           ("TStepRatio", "2m")]),
    # V1 drives the matched input RIN through RS (the node IN takes half of each tone); E1 gives
    # u - u^3/3 of u = V(IN), the first two terms of tanh(u), into RL. RS = RL: 0 dB gain in PIN.
    "cubic_stage": (
        [("V", P("V1", ("VALUE", "SIN(0 1 10k)")), ["SRC", "0"]),
         R("RS", "SRC", "IN", "50"),
         R("RIN", "IN", "0", "50"),
         ("NFV", P("E1", ("VALUE", "V(IN)-V(IN)*V(IN)*V(IN)/3")), ["OUT", "0"]),
         R("RL", "OUT", "0", "50")],
        ["* A memoryless stage: the third-order part of tanh."],
        COMMON + [("F2Level", "1,50m,1.12201845430196"), ("SourceRes", "RS"), ("ResLoad", "RL"),
                  ("TStepRatio", "20m")]),
}
# The same stage with an LO source beside it (3 kHz into its own resistor): FL joins the common
# period (1 ms) and the measures' frequencies move down by FL.
FIXTURES["cubic_lo"] = (
    FIXTURES["cubic_stage"][0] + [("V", P("V3", ("VALUE", "SIN(0 1 3k)")), ["LO", "0"]), R("RLO", "LO", "0", "1K")],
    FIXTURES["cubic_stage"][1],
    [pair if pair[0] != "LOSource" else ("LOSource", "V3") for pair in FIXTURES["cubic_stage"][2]
     if pair[0] != "F2Level"] + [("F2Level", "0.1")])


def main():
    pins = kinds.library_pins(sys.argv[1])
    for name, (parts, text, limits) in FIXTURES.items():
        body = kinds.build(pins, parts, text, ["V(OUT)"], "1m,0", "1u", 11)
        body += CRLF.join(["[ImDistortion]", "OperPoint=True"]) + CRLF
        body += CRLF.join(["[Limits]", "Analysis=ImDistortion"] + ["%s=%s" % pair for pair in limits]) + CRLF
        with open(os.path.join(sys.argv[2], name + ".cir"), "w", newline="") as out:
            out.write(body)


if __name__ == "__main__":
    main()
