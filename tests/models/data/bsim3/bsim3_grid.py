#!/usr/bin/env python3
"""Writes the ngspice decks of the BSIM3 equation tests, runs `ngspice -b` on each and writes the
reference table bsim3_reference.tsv (kept in the tree: the tests do not need ngspice).

One deck per channel type, temperature and CAPMOD; each deck holds one MOSFET per bias point and
size, every one with its own drain, gate and bulk sources (source grounded), so one operating point
gives every row. Biases are written in device polarity (PMOS node voltages are their negatives).
Rows: the bias grid (output characteristics, transfer characteristics with body bias, reverse mode
vds < 0) for a short and a long device at 27 and 100 degrees with the cards' XPART = 0 (40/60), and
the short device at 27 degrees with XPART = 0.5 and 1 for the other charge partitions, and the
cards of defaults (types DN and DP) at 27 degrees with CAPMOD 3; per row
ngspice's per-instance values after .op and the currents into the drain and bulk pins (from which
the tests take the substrate current).

Noise: bsim3_noise.tsv, one ngspice noise analysis per channel type, size, bias and NOIMOD: the
drain is tied to its supply through a 1-ohm resistor (the output node), the gate and bulk are held by
sources, so the drain current noise of the device is the output noise times (1 + g·1 ohm), g the
conductance the drain node sees through the device; each row gives the drain node voltage and the
output noise amplitudes of the channel thermal (onoise.m1.id) and flicker (onoise.m1.1overf) sources.

Usage: python3 bsim3_grid.py  (writes bsim3_reference.tsv and bsim3_noise.tsv beside this script)
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LIB = os.path.join(HERE, "bsim3_models.lib")

SIZES = [("short", 0.35e-6, 5e-6), ("long", 10e-6, 10e-6)]
TEMPS = [27, 100]
CAPMODS = [0, 1, 2, 3]
TYPES = [("N", "B3N", 1), ("P", "B3P", -1)]
DEFAULT_TYPES = [("DN", "B3DN", 1), ("DP", "B3DP", -1)]   # the cards of defaults

def biases():
    out = []
    for vgs in (0.6, 1.2, 2.0, 3.3):                       # output characteristics
        for vds in (0.0, 0.05, 0.2, 0.5, 1.0, 2.0, 3.3):
            out.append(("out", vds, vgs, 0.0))
    for vbs in (0.0, -1.0, -2.5, 0.3):                     # transfer characteristics
        for vds in (0.1, 2.5):
            for vgs in (0.0, 0.2, 0.4, 0.6, 0.8, 1.2, 2.0, 3.3):
                out.append(("tr", vds, vgs, vbs))
    for vgs in (1.2, 3.3):                                 # reverse mode
        for vbs in (0.0, -1.0):
            for vds in (-0.1, -1.0, -3.3):
                out.append(("rev", vds, vgs, vbs))
    return out

VALUES = ["id", "gm", "gds", "gmbs", "vth", "vdsat", "cgg", "cgd", "cgs", "cbg", "cbd", "cbs",
          "cdg", "cdd", "cds", "qg", "qb", "qd", "ibs", "ibd", "gbs", "gbd", "capbs", "capbd"]

def junction_geometry(w):
    ad = w * 0.85e-6
    pd = 2 * w + 1.7e-6
    return ad, pd

def deck(model, sign, temp, capmod, xpart, rows):
    lines = ["* BSIM3 reference grid", ".include %s" % LIB]
    names = []
    for k, (kind, size, l, w, vds, vgs, vbs) in enumerate(rows):
        ad, pd = junction_geometry(w)
        lines.append("m%d d%d g%d 0 b%d %s l=%g w=%g ad=%g as=%g pd=%g ps=%g" %
                     (k, k, k, k, model, l, w, ad, ad, pd, pd))
        lines.append("vd%d d%d 0 %.12g" % (k, k, sign * vds))
        lines.append("vg%d g%d 0 %.12g" % (k, k, sign * vgs))
        lines.append("vb%d b%d 0 %.12g" % (k, k, sign * vbs))
        names.append(k)
    lines.append(".options temp=%g tnom=27" % temp)
    lines.append(".control")
    lines.append("set numdgt=15")
    lines.append("altermod %s capmod=%d" % (model.lower(), capmod))
    lines.append("altermod %s xpart=%g" % (model.lower(), xpart))
    lines.append("op")
    for k in names:
        vec = " ".join("@m%d[%s]" % (k, v) for v in VALUES) + " i(vd%d) i(vb%d)" % (k, k)
        lines.append("print " + vec)
    lines.append(".endc")
    lines.append(".end")
    return "\n".join(lines) + "\n"

def ngspice(text):
    """The standard output of `ngspice -b` on the deck text (run in the temporary folder, where
    ngspice leaves its check log)."""
    with tempfile.NamedTemporaryFile("w", suffix=".cir", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        return subprocess.run(["ngspice", "-b", path], capture_output=True, text=True, timeout=600,
                              cwd=tempfile.gettempdir()).stdout
    finally:
        os.unlink(path)

def run(text):
    out = ngspice(text)
    values = {}
    for line in out.splitlines():
        m = re.match(r"^\s*(@m\d+\[\w+\]|i\(v[db]\d+\))\s*=\s*(\S+)", line)
        if m:
            values[m.group(1)] = float(m.group(2))
    return values

def main():
    grid = [(kind, size, l, w, vds, vgs, vbs) for (size, l, w) in SIZES for (kind, vds, vgs, vbs) in biases()]
    header = ["type", "temp", "capmod", "xpart", "kind", "size", "l", "w", "ad", "pd", "vds", "vgs", "vbs"] + \
        VALUES + ["idrain", "ibulk"]
    out = ["\t".join(header)]
    runs = [(t, temp, capmod, 0.0, grid) for t in TYPES for temp in TEMPS for capmod in CAPMODS]
    short = [row for row in grid if row[1] == "short"]
    runs += [(t, 27, capmod, xpart, short) for t in TYPES for xpart in (0.5, 1.0) for capmod in CAPMODS]
    runs += [(t, 27, 3, 0.0, grid) for t in DEFAULT_TYPES]
    for ((tname, model, sign), temp, capmod, xpart, rows) in runs:
        values = run(deck(model, sign, temp, capmod, xpart, rows))
        for k, (kind, size, l, w, vds, vgs, vbs) in enumerate(rows):
            ad, pd = junction_geometry(w)
            row = [tname, str(temp), str(capmod), "%g" % xpart, kind, size, "%g" % l, "%g" % w, "%g" % ad, "%g" % pd,
                   "%g" % vds, "%g" % vgs, "%g" % vbs]
            for v in VALUES:
                row.append("%.13e" % values["@m%d[%s]" % (k, v)])
            # Currents into the drain and bulk pins (each pin's supply carries minus it).
            row.append("%.13e" % -values["i(vd%d)" % k])
            row.append("%.13e" % -values["i(vb%d)" % k])
            out.append("\t".join(row))
    with open(os.path.join(HERE, "bsim3_reference.tsv"), "w") as f:
        f.write("# ngspice-39 BSIM3v3.3 reference values, written by bsim3_grid.py from bsim3_models.lib\n")
        f.write("\n".join(out) + "\n")
    return 0

NOISE_BIASES = [(1.2, 1.5), (2.0, 0.1)]   # (vgs, vdd): saturation and linear region
NOISE_FREQUENCIES = [10.0, 1e5]

def noise_deck(model, sign, noimod, capmod, l, w, vgs, vdd):
    return "\n".join([
        "* BSIM3 noise reference", ".include %s" % LIB,
        "m1 d g 0 0 %s l=%g w=%g" % (model, l, w),
        "r1 d dd 1",
        "vdd dd 0 %.12g" % (sign * vdd),
        "vg g 0 dc %.12g ac 1" % (sign * vgs),
        ".options temp=27 tnom=27",
        ".control", "set numdgt=15",
        "altermod %s noimod=%d" % (model.lower(), noimod),
        "altermod %s capmod=%d" % (model.lower(), capmod),
        "noise v(d) vg dec 1 %g %g 1" % (NOISE_FREQUENCIES[0], NOISE_FREQUENCIES[1]),
        "setplot noise1",
        "print frequency onoise.m1.id onoise.m1.1overf",
        "setplot const", "op", "print v(d)",
        ".endc", ".end"]) + "\n"

def run_noise(text):
    out = ngspice(text)
    rows, vd = [], None
    for line in out.splitlines():
        m = re.match(r"^\s*v\(d\)\s*=\s*(\S+)", line)
        if m:
            vd = float(m.group(1))
            continue
        cells = line.split()   # index, frequency, thermal, flicker
        if len(cells) == 4 and cells[0].isdigit():
            rows.append((float(cells[1]), float(cells[2]), float(cells[3])))
    return vd, rows

def noise_main():
    out = ["\t".join(["type", "noimod", "capmod", "l", "w", "vgs", "vdd", "vd", "f", "thermal", "flicker"])]
    # Every NOIMOD with the cards' CAPMOD 3, and the charge-based thermal noise (NOIMOD 2, which
    # reads the inversion charge) with the other CAPMODs for the short device.
    runs = [(t, noimod, 3, size) for t in TYPES for size in SIZES for noimod in range(1, 7)]
    runs += [(t, 2, capmod, SIZES[0]) for t in TYPES for capmod in (0, 1, 2)]
    for ((tname, model, sign), noimod, capmod, (size, l, w)) in runs:
        for (vgs, vdd) in NOISE_BIASES:
            vd, rows = run_noise(noise_deck(model, sign, noimod, capmod, l, w, vgs, vdd))
            for (f, thermal, flicker) in rows:
                out.append("\t".join([tname, str(noimod), str(capmod), "%g" % l, "%g" % w, "%g" % vgs, "%g" % vdd,
                                      "%.15e" % (sign * vd), "%g" % f, "%.15e" % thermal, "%.15e" % flicker]))
    with open(os.path.join(HERE, "bsim3_noise.tsv"), "w") as f:
        f.write("# ngspice-39 BSIM3v3.3 noise amplitudes (V/sqrt(Hz) at the drain), written by bsim3_grid.py\n")
        f.write("\n".join(out) + "\n")

if __name__ == "__main__":
    noise_main()
    sys.exit(main())
