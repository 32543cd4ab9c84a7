#!/usr/bin/env python3
# Writes the MOSFET bias-grid netlists (one transistor per grid point, each with its own gate,
# drain and bulk sources) and, when ngspice is installed, runs it and stores its drain currents:
#   python3 mos_dc_grid.py            -> mos_dc_<case>.cir and mos_dc_<case>.ref
# The .ref lines are "<source name> <current into the drain, A>".
import os, re, subprocess, sys

MODELS = {
    "l1": [".MODEL NCH NMOS (LEVEL=1 VTO=0.8 KP=50U GAMMA=0.45 PHI=0.7 LAMBDA=0.02 TOX=20N LD=0.1U RD=10 RS=10)",
           ".MODEL PCH PMOS (LEVEL=1 VTO=-0.9 KP=20U GAMMA=0.5 PHI=0.7 LAMBDA=0.03 TOX=20N)"],
    "l2": [".MODEL NCH NMOS (LEVEL=2 VTO=0.75 UO=600 TOX=20N NSUB=1E16 UCRIT=2E4 UEXP=0.15 XJ=0.25U LD=0.05U"
           " NFS=1E11 DELTA=0.4 NEFF=2 RD=5 RS=5)",
           ".MODEL PCH PMOS (LEVEL=2 VTO=-0.8 UO=250 TOX=20N NSUB=2E16 LAMBDA=0.03 XJ=0.3U LD=0.05U)"],
    "l3": [".MODEL NCH NMOS (LEVEL=3 VTO=0.7 UO=600 TOX=20N NSUB=1E16 GAMMA=0.5 PHI=0.7 VMAX=1.5E5 THETA=0.05"
           " ETA=0.1 KAPPA=0.3 XJ=0.2U LD=0.05U NFS=1E11 DELTA=0.5 RD=5 RS=5)",
           ".MODEL PCH PMOS (LEVEL=3 VTO=-0.8 UO=250 TOX=20N NSUB=2E16 THETA=0.1 ETA=0.05 KAPPA=0.5 XJ=0.3U"
           " LD=0.05U VMAX=1E5)"],
}

def netlist(case, celsius):
    lines = [f"* MOSFET bias grid, {case} at {celsius} C"]
    k = 0
    for pol, model in ((1, "NCH"), (-1, "PCH")):
        for vb in (0.0, -1.0):
            for vg in (0.5, 1.0, 2.0, 3.0, 5.0):
                for vd in (-0.5, 0.05, 0.3, 1.0, 2.5, 5.0):
                    k += 1
                    lines.append(f"VG{k} G{k} 0 DC {pol*vg}")
                    lines.append(f"VD{k} D{k} 0 DC {pol*vd}")
                    lines.append(f"VB{k} B{k} 0 DC {pol*vb}")
                    lines.append(f"M{k} D{k} G{k} 0 B{k} {model} L=2U W=10U")
    lines += MODELS[case]
    lines.append(".OPTIONS RELTOL=1E-9 VNTOL=1E-12 ABSTOL=1E-15")
    lines.append(f".TEMP {celsius}")
    lines.append(".OP")
    lines.append(".END")
    return "\n".join(lines) + "\n", k

for case in MODELS:
    for celsius in (27, 100):
        name = f"mos_dc_{case}_{celsius}"
        text, count = netlist(case, celsius)
        with open(name + ".cir", "w") as f:
            f.write(text)
        deck = text.replace(".END\n", ".control\nop\nprint all\n" +
                            "".join(f"print i(vd{k})\n" for k in range(1, count + 1)) + ".endc\n.END\n")
        out = subprocess.run(["ngspice", "-b"], input=deck, capture_output=True, text=True).stdout
        values = dict(re.findall(r"^i\((vd\d+)\)\s*=\s*(\S+)", out, re.M))
        with open(name + ".ref", "w") as f:
            for k in range(1, count + 1):
                # ngspice reports the current into the source's + terminal: the drain current is its negative.
                f.write(f"VD{k} {-float(values[f'vd{k}']):.9e}\n")
