#!/usr/bin/env python3
# Writes the BSIM1 (LEVEL 4) and BSIM2 (LEVEL 5) DC sweep circuits of the batch tests and, when
# ngspice is installed, runs each once and stores its drain currents:
#   python3 bsim12_grid.py   -> bsim<1|2>_<output|transfer>_<27|100>.cir and .ref
# (ngspice reads the circuit without its .PRINT line, whose ID() items it does not know)
# Every circuit holds four transistors on the same swept nodes: a long and a short NMOS, and a long
# and a short PMOS whose terminals follow the negated node voltages (E sources). Each drain has its
# own 0 V source, whose current ngspice reports.
#   output:   VDS -0.5 to 5 V by 0.5 (negative: drain and source exchanged) for VGS 1 to 5 V
#   transfer: VGS 0 to 5 V by 0.25 at VDS = 0.1 V for VBS 0, -1, -2, -3 V (body bias)
# The reference simulator's levels 4 and 5 have no temperature dependence: at 100 degrees its
# currents are those of 27 degrees. Ours scale the bulk junctions with temperature and take the
# thermal voltage of the weak-inversion currents at the device temperature, so the 100 degree
# circuits keep what both share: the BSIM1 card without weak inversion (N0 = 200), the BSIM2 sweeps
# above VGHIGH, the bulk junctions reverse biased (VBS = -1 V in the output sweeps) and tiny
# (AD = AS = 1e-14 m², JS = 1e-4 A/m², IS = 1e-22 A).
# The .ref lines: "* ..." header lines, then one row per point in the order of the printed tables:
# "<variable 2> <variable 1> <I(VM1)> <I(VM2)> <I(VM3)> <I(VM4)>" (currents into the drains, A).
import os, subprocess, tempfile

BSIM1_N = ("VFB=-0.85 LVFB=0.05 WVFB=0.02 PHI=0.78 K1=1.05 LK1=-0.1 WK1=0.05 K2=0.06 LK2=0.02 ETA=0.004"
           " LETA=0.02 X2E=-0.002 X3E=0.0005 MUZ=650 DL=0.15 DW=0.2 X2MZ=8 LX2MZ=-2 MUS=700 LMUS=-50"
           " X2MS=-3 X3MS=5 LX3MS=-3 U0=0.06 LU0=0.02 X2U0=-0.005 U1=0.15 LU1=0.05 X2U1=-0.01 X3U1=0.005"
           " N0={n0} NB=0.3 ND=0.05 TOX=0.025 VDD=5 XPART=1 JS=1E-4 PB=0.8 PBSW=0.8 MJ=0.5 MJSW=0.33")
BSIM1_P = ("VFB=-0.35 LVFB=-0.03 WVFB=0.01 PHI=0.75 K1=0.6 LK1=0.05 WK1=-0.02 K2=0.02 LK2=0.01 ETA=0.008"
           " LETA=0.015 X2E=-0.001 X3E=0.0003 MUZ=250 DL=0.12 DW=0.25 X2MZ=3 LX2MZ=-0.5 MUS=280 LMUS=-20"
           " X2MS=-1 X3MS=2 LX3MS=-1 U0=0.1 LU0=0.03 X2U0=-0.008 U1=0.05 LU1=0.02 X2U1=-0.004 X3U1=0.002"
           " N0={n0} NB=0.2 ND=0.04 TOX=0.025 VDD=5 XPART=1 JS=1E-4 PB=0.8 PBSW=0.8 MJ=0.5 MJSW=0.33")
BSIM2_N = ("VFB=-0.9 LVFB=0.05 PHI=0.8 K1=0.95 LK1=-0.05 WK1=0.02 K2=0.03 LK2=0.01 ETA0=0.003 LETA0=0.01"
           " ETAB=-0.002 MU0=520 MU0B=-6 LMU0B=1 MUS0=650 LMUS0=-40 MUSB=-5 MU20=1.3 LMU20=0.2 MU2B=0.04"
           " MU2G=-0.03 MU30=6 LMU30=2 MU3B=-0.6 MU3G=-0.8 MU40=0.4 MU4B=0.04 MU4G=-0.08 UA0=0.15 LUA0=0.05"
           " UAB=-0.008 UB0=0.015 UBB=0.001 U10=0.12 LU10=0.08 U1B=0.008 U1D=0.02 N0=1.3 LN0=0.1 NB=0.4"
           " ND=0.008 VOF0=1.7 VOFB=-0.08 VOFD=0.01 AI0=1.5 AIB=0.05 BI0=22 BIB=0.5 VGHIGH=0.18 VGLOW=-0.14"
           " TOX=0.025 VDD=5 VGG=5 VBB=-5 DL=0.15 DW=0.2 XPART=0 JS=1E-4 PB=0.8 PBSW=0.8 MJ=0.5 MJSW=0.33")
BSIM2_P = ("VFB=-0.3 LVFB=-0.02 PHI=0.75 K1=0.6 LK1=0.04 WK1=-0.01 K2=0.02 LK2=0.005 ETA0=0.005 LETA0=0.01"
           " ETAB=-0.001 MU0=220 MU0B=-2 LMU0B=0.5 MUS0=260 LMUS0=-15 MUSB=-2 MU20=1.2 LMU20=0.1 MU2B=0.03"
           " MU2G=-0.02 MU30=3 LMU30=1 MU3B=-0.3 MU3G=-0.4 MU40=0.2 MU4B=0.02 MU4G=-0.04 UA0=0.1 LUA0=0.03"
           " UAB=-0.005 UB0=0.01 UBB=0.0005 U10=0.05 LU10=0.03 U1B=0.004 U1D=0.015 N0=1.4 LN0=0.1 NB=0.5"
           " ND=0.006 VOF0=1.6 VOFB=-0.06 VOFD=0.008 AI0=0 VGHIGH=0.2 VGLOW=-0.15 TOX=0.025 VDD=5 VGG=5 VBB=-5"
           " DL=0.12 DW=0.25 XPART=0 JS=1E-4 PB=0.8 PBSW=0.8 MJ=0.5 MJSW=0.33")
SIZES = "AD=1E-14 AS=1E-14 PD=0 PS=0"


def circuit(family, sweep, celsius):
    level = 4 if family == 1 else 5
    hot = celsius != 27
    n0 = "200" if hot else "1.2"
    # IS is the least junction saturation current; the reference simulator's levels 4 and 5 take
    # 1e-15 A, ours IS at the device temperature (1e-15 A at 27 degrees when not given).
    least = " IS=1E-22" if hot else ""
    cards = (BSIM1_N, BSIM1_P) if family == 1 else (BSIM2_N, BSIM2_P)
    lines = [f"BSIM{family} {sweep} characteristics at {celsius} degrees",
             f"* Written by bsim12_grid.py; reference: ngspice -b, the drain currents I(VM1) to I(VM4).",
             ".OPTIONS RELTOL=1E-9 VNTOL=1E-12 ABSTOL=1E-15 NUMDGT=10",
             "VDS D 0 DC 0.1", "VGS G 0 DC 0", f"VBS B 0 DC {-1 if hot and sweep == 'output' else 0}",
             "EDP DP 0 D 0 -1", "EGP GP 0 G 0 -1", "EBP BP 0 B 0 -1"]
    devices = [("1", "D", "G", "B", "NCH", "L=4U W=10U"), ("2", "D", "G", "B", "NCH", "L=0.8U W=10U"),
               ("3", "DP", "GP", "BP", "PCH", "L=4U W=20U"), ("4", "DP", "GP", "BP", "PCH", "L=0.8U W=20U")]
    for k, d, g, b, model, size in devices:
        lines.append(f"VM{k} {d} D{k} 0")
        lines.append(f"M{k} D{k} {g} 0 {b} {model} {size} {SIZES}")
    lines.append(f".MODEL NCH NMOS (LEVEL={level} " + cards[0].format(n0=n0) + least + ")")
    lines.append(f".MODEL PCH PMOS (LEVEL={level} " + cards[1].format(n0=n0) + least + ")")
    if sweep == "output":
        low = 2 if family == 2 and hot else 1
        dc = f"VDS -0.5 5 0.5 VGS {low} 5 1"
    else:
        start = 2.5 if family == 2 and hot else 0
        dc = f"VGS {start} 5 0.25 VBS 0 -3 -1"
    lines.append(f".DC {dc}")
    lines.append(".PRINT DC ID(M1) ID(M2) ID(M3) ID(M4)")
    lines.append(f".TEMP {celsius}")
    lines.append(".END")
    return "\n".join(lines) + "\n", dc


def reference(text, dc):
    words = dc.split()
    v1 = [float(x) for x in words[1:4]]
    v2 = [float(x) for x in words[5:8]]
    def values(start, stop, step):
        n = int(round((stop - start) / step)) + 1
        return [start + i * step for i in range(n)]
    first, second = values(*v1), values(*v2)
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "out.txt")
        deck = "".join(line + "\n" for line in text.splitlines() if not line.startswith(".PRINT"))
        deck = deck.replace(".END\n", f".control\ndc {dc}\nwrdata {data} i(vm1) i(vm2) i(vm3) i(vm4)\n.endc\n.END\n")
        subprocess.run(["ngspice", "-b"], input=deck, capture_output=True, text=True)   # its exit code is 1 even for a good run
        rows = [line.split() for line in open(data) if line.strip()]
    assert len(rows) == len(first) * len(second), (len(rows), len(first), len(second))
    out = []
    for i, row in enumerate(rows):
        currents = [float(row[c]) for c in (1, 3, 5, 7)]
        out.append(f"{second[i // len(first)]:g} {first[i % len(first)]:g} " + " ".join(f"{c:.8e}" for c in currents))
    return out


for family in (1, 2):
    for sweep in ("output", "transfer"):
        for celsius in (27, 100):
            name = f"bsim{family}_{sweep}_{celsius}"
            text, dc = circuit(family, sweep, celsius)
            with open(name + ".cir", "w") as f:
                f.write(text)
            rows = reference(text, dc)
            with open(name + ".ref", "w") as f:
                f.write(f"* I(VM1) to I(VM4) of {name}.cir printed by ngspice-39 (Debian package ngspice):\n")
                f.write(f"*   ngspice -b with '.control / dc {dc} / wrdata out.txt i(vm1) i(vm2) i(vm3) i(vm4)'\n")
                f.write("* Columns: variable 2, variable 1, the four drain currents.\n")
                f.write("\n".join(rows) + "\n")
