#!/usr/bin/env python3
# Writes the CMOS ring oscillators of N stages (mos_ring<N>.cir) and stores ngspice's period:
#   python3 mos_ring.py -> mos_ring5.cir, mos_ring51.cir and mos_ring.ref ("<stages> <period, s>"),
#   and the five-stage rings of levels 2 and 3: mos_ring5_l2.cir, mos_ring5_l3.cir and
#   mos_ring_levels.ref ("<level> <period, s>")
# The period is the mean spacing of the rising crossings of VDD/2 at node N1 in the second half of
# the run (ngspice -b with .options interp, values printed every 5 ps).
import subprocess, sys

# The model cards of each level: NMOS, PMOS and the junction and overlap capacitances they share.
CAPACITANCES = "+ CGSO=0.3N CGDO=0.3N CGBO=0.1N CJ=0.3M MJ=0.5 CJSW=0.3N MJSW=0.33 PB=0.8)"
MODELS = {
    1: [
        ".MODEL NCH NMOS (LEVEL=1 VTO=0.7 KP=100U GAMMA=0.4 PHI=0.65 LAMBDA=0.02 TOX=20N",
        "+ CGSO=0.3N CGDO=0.3N CGBO=0.1N CJ=0.3M MJ=0.5 CJSW=0.3N MJSW=0.33 PB=0.8)",
        ".MODEL PCH PMOS (LEVEL=1 VTO=-0.8 KP=40U GAMMA=0.5 PHI=0.65 LAMBDA=0.03 TOX=20N",
        "+ CGSO=0.3N CGDO=0.3N CGBO=0.1N CJ=0.4M MJ=0.5 CJSW=0.4N MJSW=0.33 PB=0.8)",
    ],
    # Weak inversion, mobility degradation, short- and narrow-channel threshold, channel-length
    # modulation from the depletion width.
    2: [
        ".MODEL NCH NMOS (LEVEL=2 VTO=0.75 UO=600 TOX=20N NSUB=1E16 UCRIT=2E4 UEXP=0.15 XJ=0.25U LD=0.05U",
        "+ NFS=1E11 DELTA=0.4 NEFF=2",
        CAPACITANCES,
        ".MODEL PCH PMOS (LEVEL=2 VTO=-0.75 UO=250 TOX=20N NSUB=1E16 UCRIT=2E4 UEXP=0.15 XJ=0.25U LD=0.05U",
        "+ NFS=1E11 DELTA=0.4 NEFF=2",
        CAPACITANCES,
    ],
    # Velocity saturation, mobility modulation, static feedback, KAPPA, weak inversion.
    3: [
        ".MODEL NCH NMOS (LEVEL=3 VTO=0.7 UO=600 TOX=20N NSUB=1E16 GAMMA=0.5 PHI=0.7 VMAX=1.5E5 THETA=0.05",
        "+ ETA=0.1 KAPPA=0.3 XJ=0.2U LD=0.05U NFS=1E11 DELTA=0.5",
        CAPACITANCES,
        ".MODEL PCH PMOS (LEVEL=3 VTO=-0.7 UO=250 TOX=20N NSUB=1E16 GAMMA=0.5 PHI=0.7 VMAX=1.5E5 THETA=0.05",
        "+ ETA=0.1 KAPPA=0.3 XJ=0.2U LD=0.05U NFS=1E11 DELTA=0.5",
        CAPACITANCES,
    ],
}

def netlist(stages, tstop, level=1):
    lines = [f"* CMOS ring oscillator of {stages} stages, level {level}"]
    lines.append("VDD VDD 0 DC 5")
    if stages < 11:
        # A short ring finds its operating point directly; a current pulse starts it.
        lines.append("IKICK 0 N1 PULSE(0 200U 0 0.1N 0.1N 0.5N 1)")
        first = 1
    else:
        # Stage 1 of a long ring is a NAND gate enabled at 0.2 ns: before that the ring is a chain
        # with a well-defined operating point (the metastable point of a long ring defeats the
        # operating-point methods), and both simulators start the oscillation the same way.
        lines.append("VEN EN 0 PULSE(0 5 0.2N 0.1N 0.1N 1 2)")
        lines.append("MPA N2 N1 VDD VDD PCH L=1U W=8U AD=16P AS=16P PD=12U PS=12U")
        lines.append("MPE N2 EN VDD VDD PCH L=1U W=8U AD=16P AS=16P PD=12U PS=12U")
        lines.append("MNA N2 N1 X 0 NCH L=1U W=8U AD=16P AS=16P PD=12U PS=12U")
        lines.append("MNE X EN 0 0 NCH L=1U W=8U AD=16P AS=16P PD=12U PS=12U")
        first = 2
    for k in range(first, stages + 1):
        a, y = f"N{k}", f"N{k % stages + 1}"
        lines.append(f"MP{k} {y} {a} VDD VDD PCH L=1U W=8U AD=16P AS=16P PD=12U PS=12U")
        lines.append(f"MN{k} {y} {a} 0 0 NCH L=1U W=4U AD=8P AS=8P PD=8U PS=8U")
    lines += MODELS[level]
    lines += [f".TRAN 5P {tstop}N 0 5P", ".END"]
    return "\n".join(lines) + "\n"

def period(times, values, level):
    t0 = times[-1] / 2
    ups = []
    for i in range(1, len(times)):
        if times[i] > t0 and values[i - 1] < level <= values[i]:
            f = (level - values[i - 1]) / (values[i] - values[i - 1])
            ups.append(times[i - 1] + f * (times[i] - times[i - 1]))
    return (ups[-1] - ups[0]) / (len(ups) - 1)

def reference_period(text):
    deck = text.replace(".END\n", ".options interp\n.control\nrun\nprint v(n1)\n.endc\n.END\n")
    out = subprocess.run(["ngspice", "-b"], input=deck, capture_output=True, text=True).stdout
    rows = [l.split() for l in out.splitlines() if l[:1].isdigit()]
    times = [float(r[1]) for r in rows if len(r) >= 3]
    values = [float(r[2]) for r in rows if len(r) >= 3]
    return period(times, values, 2.5)

with open("mos_ring.ref", "w") as ref:
    for stages, tstop in ((5, 20), (51, 50)):
        text = netlist(stages, tstop)
        with open(f"mos_ring{stages}.cir", "w") as f:
            f.write(text)
        ref.write(f"{stages} {reference_period(text):.6e}\n")
with open("mos_ring_levels.ref", "w") as ref:
    for level in (2, 3):
        text = netlist(5, 20, level)
        with open(f"mos_ring5_l{level}.cir", "w") as f:
            f.write(text)
        ref.write(f"{level} {reference_period(text):.6e}\n")
