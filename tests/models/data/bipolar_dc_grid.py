#!/usr/bin/env python3
# Writes the ngspice decks of the bipolar DC grids, runs ngspice on them and stores the reference
# numbers in bipolar_dc.ref (one row per grid point):
#   model temperature kind p1 p2 ic second
# kind "out": p1 the base drive current, p2 VCE; second = V(base).
# kind "xfer": p1 VCE, p2 VBE; second = base current.
# Currents flow into the device terminals. Run from this folder: python3 bipolar_dc_grid.py
import re, subprocess, tempfile, os

HERE = os.path.dirname(os.path.abspath(__file__))

def grid(model, pnp):
    s = -1.0 if pnp else 1.0
    rows = []
    for ib in (5e-6, 20e-6, 80e-6, 300e-6):
        for vce in (0.05, 0.1, 0.2, 0.3, 0.5, 0.8, 1.5, 3.0, 5.0):
            rows.append(("out", s * ib, s * vce))
    for vce in (0.3, 2.0, 5.0):
        for vbe in (0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9):
            rows.append(("xfer", s * vce, s * vbe))
    return rows

def netlist(model, rows, temp):
    lines = ["* bipolar DC grid " + model]
    for k, (kind, p1, p2) in enumerate(rows):
        if kind == "out":
            lines.append(f"VC{k} C{k} 0 DC {p2:g}")
            lines.append(f"IB{k} 0 B{k} DC {p1:g}")
        else:
            lines.append(f"VC{k} C{k} 0 DC {p1:g}")
            lines.append(f"VB{k} B{k} 0 DC {p2:g}")
        lines.append(f"Q{k} C{k} B{k} 0 {model}")
    lines.append(".OPTIONS RELTOL=1E-7 ABSTOL=1E-15 VNTOL=1E-10 ITL1=500")
    lines.append(f".TEMP {temp}")
    return lines

def main():
    models = open(os.path.join(HERE, "bipolar_models.lib")).read()
    out = []
    for model, pnp in (("QGRIDN", False), ("QGRIDP", True)):
        rows = grid(model, pnp)
        for temp in (27, 100):
            deck = netlist(model, rows, temp)
            names = []
            for k, (kind, p1, p2) in enumerate(rows):
                names.append(f"i(VC{k})")
                names.append(f"v(B{k})" if kind == "out" else f"i(VB{k})")
            text = "\n".join(deck) + "\n" + models + ".control\nset numdgt=12\nop\n"
            for n in names:
                text += f"print {n}\n"
            text += ".endc\n.end\n"
            with tempfile.NamedTemporaryFile("w", suffix=".cir", delete=False) as f:
                f.write(text)
                path = f.name
            result = subprocess.run(["ngspice", "-b", path], capture_output=True, text=True)
            os.unlink(path)
            values = {}
            for line in result.stdout.splitlines():
                m = re.match(r"^\s*(\S+)\s*=\s*(\S+)", line)
                if m:
                    values[m.group(1).lower()] = float(m.group(2))
            for k, (kind, p1, p2) in enumerate(rows):
                ic = -values[f"i(vc{k})"]
                second = values[f"v(b{k})"] if kind == "out" else -values[f"i(vb{k})"]
                out.append(f"{model} {temp} {kind} {p1:g} {p2:g} {ic:.10e} {second:.10e}")
    with open(os.path.join(HERE, "bipolar_dc.ref"), "w") as f:
        f.write("\n".join(out) + "\n")

main()
