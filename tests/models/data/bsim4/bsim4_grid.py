#!/usr/bin/env python3
"""Writes the ngspice decks of the BSIM4 equation tests, runs `ngspice -b` on each and writes the
reference table bsim4_reference.tsv (kept in the tree: the tests do not need ngspice).

One deck per row: one MOSFET of the BSIM4 tests' cards N1 / P1 (tests/app/data/bsim4/n1.lib and
p1.lib, RGATEMOD 0 so that the gate node is the device's) with the row's selector overrides, its
drain, gate and bulk held by sources (source grounded), an operating point and the instance's
values printed with 15 digits. Biases are written in device polarity (PMOS node voltages are their
negatives). The table holds, per row: the case, card, overrides, size, the temperature and the
instance's stored voltages and values as ngspice reports them; for the MOBMOD 3 rows and those with the
thermal velocity (VTL: card P1) also ngspice's central differences of its drain current (fdgm, fdgds,
fdgmbs; 0 elsewhere).

Usage: python3 bsim4_grid.py  (writes bsim4_reference.tsv beside this script)
"""
import os
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
VALUES = ["vds", "vgs", "vbs", "id", "gm", "gds", "gmbs", "vth", "vdsat", "isub", "ibd", "ibs", "gbd",
          "gbs", "igidl", "igisl", "igs", "igd", "igb", "igcs", "igcd", "cgg", "cgd", "cgs", "cgb",
          "cdg", "cdd", "cds", "cdb", "cbg", "cbd", "cbs", "cbb", "csg", "csd", "css", "csb",
          "capbd", "capbs", "qg", "qb", "qd", "qs", "qinv"]

SHORT = dict(l=0.1e-6, w=1e-6, nf=1, ad=1e-13, as_=1e-13, pd=1.2e-6, ps=1.2e-6)
LONG = dict(l=2e-6, w=10e-6, nf=1, ad=5e-12, as_=5e-12, pd=11e-6, ps=11e-6)
FINGERS = dict(l=0.1e-6, w=2e-6, nf=2, ad=2e-13, as_=2e-13, pd=2.4e-6, ps=2.4e-6)
NOJUNCTION = dict(l=0.1e-6, w=1e-6, nf=1, ad=0, as_=0, pd=0, ps=0)

BIASES = {  # vds, vgs, vbs in device polarity
    "sat": (1.0, 1.0, 0.0), "lin": (0.05, 1.0, 0.0), "sub": (1.0, 0.1, 0.0), "rev": (-0.8, 0.9, 0.0),
    "body": (1.0, 1.0, -0.5), "fwd": (0.5, 0.8, 0.2), "gidl": (1.2, -0.3, -0.2), "off": (0.6, -0.4, 0.0),
    "acc": (0.1, -1.0, 0.0), "revbody": (-1.0, 0.2, -0.3),
}

CASES = []  # (case name, card, overrides, size name, size, bias name, temperature)


def add(name, card, overrides, size_name, size, biases, temp=27.0):
    for b in biases:
        CASES.append((name, card, overrides, size_name, size, b, temp))


ALL = ["sat", "lin", "sub", "rev", "body", "fwd", "gidl", "off", "acc", "revbody"]
add("base", "N", "", "short", SHORT, ALL)
add("base", "N", "", "long", LONG, ["sat", "lin", "sub", "rev", "body"])
add("base", "N", "", "fingers", FINGERS, ["sat", "lin", "rev"])
add("base", "N", "", "nojct", NOJUNCTION, ["sat", "fwd"])
add("base", "P", "", "short", SHORT, ALL)
add("base", "P", "", "long", LONG, ["sat", "lin", "rev"])
add("notunnel", "N", "IGCMOD=0 IGBMOD=0", "short", SHORT, ["sat", "rev", "acc"])
add("igc2", "N", "IGCMOD=2", "short", SHORT, ["sat", "lin", "rev"])
add("gidl1", "N", "GIDLMOD=1 KGIDL=0.2 FGIDL=0.1 RGIDL=0.8 KGISL=0.2 FGISL=0.1 RGISL=0.8", "short", SHORT,
    ["gidl", "rev", "sat"])
for mob in (1, 2, 3):
    add("mob%d" % mob, "N", "MOBMOD=%d" % mob + (" UCS=1.5 UD=0.01" if mob == 3 else ""), "short", SHORT,
        ["sat", "lin", "sub", "body"])
add("mob3", "P", "MOBMOD=3 UCS=1.5 UD=0.01", "short", SHORT, ["sat", "lin"])
for cap in (0, 2):
    add("cap%d" % cap, "N", "CAPMOD=%d" % cap, "short", SHORT, ["sat", "lin", "off", "acc", "body"])
    add("cap%d" % cap, "N", "CAPMOD=%d" % cap, "long", LONG, ["sat", "lin"])
for xp in (0, 0.5):
    add("xpart%g" % xp, "N", "XPART=%g" % xp, "short", SHORT, ["sat", "lin"])
    add("cap0xpart%g" % xp, "N", "CAPMOD=0 XPART=%g" % xp, "long", LONG, ["sat", "lin"])
    add("cap2xpart%g" % xp, "N", "CAPMOD=2 XPART=%g" % xp, "short", SHORT, ["sat", "lin"])
add("cvcharge1", "N", "CVCHARGEMOD=1", "short", SHORT, ["sat", "lin", "sub"])
add("cvcharge1", "N", "CVCHARGEMOD=1 CAPMOD=2", "short", SHORT, ["sat", "lin"])
for dio in (0, 2):
    add("dio%d" % dio, "N", "DIOMOD=%d" % dio, "short", SHORT, ["fwd", "body", "revbody"])
# TEMPMOD 1 and 2 take AT and UA1, UB1, UC1 as relative coefficients (the cards' absolute values
# would make the saturation velocity negative).
add("tempmod1", "N", "TEMPMOD=1 AT=0.001 UA1=0.001 UB1=0.001 UC1=0.001", "short", SHORT, ["sat", "lin"], temp=80.0)
add("tempmod2", "N", "TEMPMOD=2 AT=0.001 UA1=0.001 UB1=0.001 UC1=0.001", "short", SHORT, ["sat", "lin"], temp=80.0)
add("hot", "N", "", "short", SHORT, ["sat", "lin", "body"], temp=100.0)
add("mtrl0", "N", "MTRLMOD=0", "short", SHORT, ["sat", "lin", "gidl"])
add("mtrl0", "P", "MTRLMOD=0", "short", SHORT, ["sat", "lin"])
add("dits2", "N", "DVTP2=0.1 DVTP3=0.5 DVTP4=0.2 DVTP5=0.01", "short", SHORT, ["sat", "lin"])
add("noscbe", "N", "PSCBE2=0 PDITS=0 FPROUT=0 LAMBDA=0 VTL=0", "short", SHORT, ["sat", "lin"])


def card_text(card, overrides):
    name = "n1.lib" if card == "N" else "p1.lib"
    with open(os.path.join(HERE, "..", "..", "..", "app", "data", "bsim4", name)) as f:
        text = f.read()
    text = text.replace("RGATEMOD=1 ", "RGATEMOD=0 ", 1)
    if overrides:
        # A later value of a parameter replaces the card's.
        text = text.rstrip() + "\n+" + overrides + "\n"
    return text


def run_case(case):
    name, card, overrides, size_name, size, bias_name, temp = case
    vds, vgs, vbs = BIASES[bias_name]
    sign = 1.0 if card == "N" else -1.0
    model = "N1" if card == "N" else "P1"
    deck = ["bsim4 case", card_text(card, overrides),
            "m1 d g 0 b %s L=%g W=%g NF=%g AD=%g AS=%g PD=%g PS=%g" % (
                model, size["l"], size["w"], size["nf"], size["ad"], size["as_"], size["pd"], size["ps"]),
            "vd d 0 %.10g" % (sign * vds), "vg g 0 %.10g" % (sign * vgs), "vb b 0 %.10g" % (sign * vbs),
            ".options temp=%g tnom=27 gmin=1e-12" % temp, ".control", "set numdgt=15", "op",
            "print " + " ".join("@m1[%s]" % v for v in VALUES), ".endc", ".end"]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "deck.cir")
        with open(path, "w") as f:
            f.write("\n".join(deck) + "\n")
        out = subprocess.run(["ngspice", "-b", path], capture_output=True, text=True, cwd=tmp).stdout
    values = {}
    for line in out.splitlines():
        m = re.match(r"\s*@m1\[(\w+)\]\s*=\s*(\S+)", line)
        if m:
            values[m.group(1)] = m.group(2)
    missing = [v for v in VALUES if v not in values]
    if missing:
        raise RuntimeError("%s %s %s: ngspice gave no %s\n%s" % (name, card, bias_name, missing, out))
    return values


STEP = 1e-4


def central_differences(case):
    """ngspice's own central differences of id against vgs, vds and vbs (h = 1e-4 V): its analytic
    conductances of MOBMOD 3 are not the derivatives of its current."""
    name, card, overrides, size_name, size, bias_name, temp = case
    base = BIASES[bias_name]
    out = []
    for k in range(3):
        ids = []
        for sgn in (1, -1):
            bias = list(base)
            bias[[1, 0, 2][k]] += sgn * STEP
            BIASES["_fd"] = tuple(bias)
            ids.append(float(run_case((name, card, overrides, size_name, size, "_fd", temp))["id"]))
        out.append("%.15e" % ((ids[0] - ids[1]) / (2 * STEP)))
    del BIASES["_fd"]
    return out  # fdgm, fdgds, fdgmbs


def differences_needed(card, overrides):
    """MOBMOD 3, and the thermal velocity (VTL given and not 0): ngspice's analytic gm and gmbs are not
    the derivatives of its drain current there."""
    thermal = re.search(r"\bVTL=(\S+)", card_text(card, overrides).replace("\n+", " "))
    return "MOBMOD=3" in overrides or (thermal is not None and "VTL=0" not in overrides)


def main():
    rows = []
    header = ["case", "card", "overrides", "size", "bias", "temp", "l", "w", "nf", "ad", "pd"] + VALUES + [
        "fdgm", "fdgds", "fdgmbs"]
    for case in CASES:
        values = run_case(case)
        name, card, overrides, size_name, size, bias_name, temp = case
        fd = central_differences(case) if differences_needed(card, overrides) else ["0", "0", "0"]
        rows.append([name, card, overrides, size_name, bias_name, "%g" % temp, "%g" % size["l"], "%g" % size["w"],
                     "%g" % size["nf"], "%g" % size["ad"], "%g" % size["pd"]] + [values[v] for v in VALUES] + fd)
    with open(os.path.join(HERE, "bsim4_reference.tsv"), "w") as f:
        f.write("# ngspice-39 BSIM4 (VERSION 4.8) operating points, written by bsim4_grid.py\n")
        f.write("\t".join(header) + "\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()
