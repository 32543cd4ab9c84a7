#!/usr/bin/env python3
"""Writes the ngspice-39 reference tables of the op-amp loop (run in this folder; needs /usr/bin/ngspice):

  opamp_open.ref    the loop gain T = -V(OUT)/V(OUTP) of opamp_open.cir (the loop broken by hand at
                    the probe, its load replicated): the circuit text without its .AC, .PRINT and .END
                    lines, run with the .control block below (ac dec 100 10 1g);
  opamp_tian.ref    the loop gain of the closed loop (the circuit of opamp_loop.cir: the subcircuit,
                    models and options of opamp_open.cir) by Tian's two tests with an ideal probe at
                    the place of P1: a voltage source VI from OUT (minus) to OUTP (plus) and a current
                    source II into OUTP; test 1 VI AC 1, test 2 II AC 1, each other source AC 0;
                    T = -1/(1 - 1/(2 (I1 V2 - V1 I2) + V1 + I2)) with V = V(OUTP), I = I(VI);
  opamp_middlebrook.ref  the same by Middlebrook's two tests (a current injected between two sense
                    sources, then a voltage in series: T = (Ti Tv - 1)/(Ti + Tv + 2)); the two must
                    agree wherever |T| >= 1;
  opamp_closed.ref  the closed-loop response V(OUT) for VIN AC 1 at the AC limits of opamp_loop.cir
                    (ac dec 10 10 1g): magnitude and phase.
"""
import math
import subprocess
import tempfile
import os

HERE = os.path.dirname(os.path.abspath(__file__))
NGSPICE = "/usr/bin/ngspice"


def circuit_parts():
    """The subcircuit, model and option lines of opamp_open.cir."""
    lines = open(os.path.join(HERE, "opamp_open.cir")).read().splitlines()
    start = next(i for i, l in enumerate(lines) if l.upper().startswith(".SUBCKT"))
    end = next(i for i, l in enumerate(lines) if l.upper().startswith(".ENDS"))
    rest = [l for l in lines[end + 1:] if l.upper().startswith((".MODEL", ".OPTIONS"))]
    return lines[start:end + 1] + rest


def run(deck, vectors, out):
    """Runs ngspice in batch mode on the deck; the rows that wrdata wrote."""
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data.txt")
        path = os.path.join(tmp, "deck.cir")
        control = [".control", "set wr_singlescale", "set wr_vecnames", "option numdgt=12"] + \
            [l.replace("@DATA@", data) for l in vectors] + [".endc", ".END"]
        open(path, "w").write("\n".join(deck + control) + "\n")
        result = subprocess.run([NGSPICE, "-b", path], capture_output=True, text=True)
        # ngspice -b exits with 1 when the deck has no .print lines: judge by its messages.
        failed = any(l.lstrip().lower().startswith("error") for l in (result.stdout + result.stderr).splitlines())
        if failed or not os.path.exists(data):
            raise SystemExit("ngspice failed on %s:\n%s%s" % (out, result.stdout, result.stderr))
        rows = []
        for line in open(data).read().splitlines()[1:]:
            rows.append([float(w) for w in line.split()])
        return rows


def write(name, header, rows):
    with open(os.path.join(HERE, name), "w") as f:
        for line in header:
            f.write("* " + line + "\n")
        for row in rows:
            f.write(" ".join("%.12e" % v for v in row) + "\n")


def loop_gain_rows(rows):
    """frequency, re, im -> frequency, re, im, dB, phase (unwrapped degrees)."""
    out, previous = [], None
    for f, re, im in rows:
        ph = math.degrees(math.atan2(im, re))
        if previous is not None:
            while ph - previous > 180:
                ph -= 360
            while ph - previous < -180:
                ph += 360
        previous = ph
        out.append([f, re, im, 20 * math.log10(math.hypot(re, im)), ph])
    return out


SOURCE = "ngspice-39 (Debian package ngspice) in batch mode (ngspice -b), option numdgt=12, wrdata"

# 1. The broken loop of opamp_open.cir.
text = open(os.path.join(HERE, "opamp_open.cir")).read().splitlines()
deck = [l for l in text if not (l.upper().startswith((".AC", ".PRINT")) or l.strip().upper() == ".END")]
open_rows = run(deck, ["ac dec 100 10 1g", "let t = -v(out)/v(outp)", "wrdata @DATA@ t"], "opamp_open.ref")
open_rows = loop_gain_rows([[r[0], r[1], r[2]] for r in open_rows])
write("opamp_open.ref",
      ["T = -V(OUT)/V(OUTP) of opamp_open.cir: the loop of opamp_loop.cir broken by hand at its probe P1.",
       "Made by make_opamp_refs.py: " + SOURCE + " of t = -v(out)/v(outp) after ac dec 100 10 1g",
       "(the frequencies of the Stability limits FRange=1G,10, NPts=801). Columns: F (Hz), Re(T), Im(T),",
       "dB(T), ph(T) (degrees, unwrapped; the last two formed from Re and Im by the script)."], open_rows)

# 2. The closed loop by Tian's and Middlebrook's tests.
supplies = ["opamp loop gain tests", "VCC VCC 0 10", "VEE VEE 0 -10", "VIN INP 0 DC 0 AC 0",
            "X1 INP FB OUT VCC VEE OPA", "RF OUTP FB 10K", "RG FB 0 10K"]
tian = supplies + ["VI OUTP OUT DC 0 AC 1", "II 0 OUTP DC 0 AC 0"] + circuit_parts()
tian_rows = run(tian, ["ac dec 100 10 1g", "let v1 = v(outp)", "let i1 = i(vi)",
                       "alter @vi[acmag]=0", "alter @ii[acmag]=1", "ac dec 100 10 1g",
                       "let t = -1/(1-1/(2*(ac1.i1*v(outp)-ac1.v1*i(vi))+ac1.v1+i(vi)))",
                       "wrdata @DATA@ t"], "opamp_tian.ref")
tian_rows = loop_gain_rows([[r[0], r[1], r[2]] for r in tian_rows])
middlebrook = supplies + ["VSA OUT MA DC 0", "VI OUTP MA DC 0 AC 0", "II 0 MA DC 0 AC 1"] + circuit_parts()
mb_rows = run(middlebrook, ["ac dec 100 10 1g", "let ti = i(vsa)/i(vi)",
                            "alter @vi[acmag]=1", "alter @ii[acmag]=0", "ac dec 100 10 1g",
                            "let tv = -v(out)/v(outp)", "let t = (ac1.ti*tv-1)/(ac1.ti+tv+2)",
                            "wrdata @DATA@ t"], "opamp_tian.ref")
mb_rows = loop_gain_rows([[r[0], r[1], r[2]] for r in mb_rows])
# The two methods agree where the loop gain is large; where it is small (far above the crossover) the
# signal that passes the op-amp backwards, through its capacitances, makes them differ.
def worst_difference(least):
    return max(math.hypot(a[1] - b[1], a[2] - b[2]) / math.hypot(a[1], a[2])
               for a, b in zip(tian_rows, mb_rows) if math.hypot(a[1], a[2]) >= least)


worst, worst_tenth = worst_difference(1.0), worst_difference(0.1)
if worst > 1e-4:
    raise SystemExit("Tian and Middlebrook differ by %g where |T| >= 1" % worst)
common = ["ac dec 100 10 1g: the frequencies of the Stability limits FRange=1G,10, NPts=801.",
          "Tian and Middlebrook agree within %.1e relative wherever |T| >= 1 and within %.1e wherever" % (worst, worst_tenth),
          "|T| >= 0.1; far above the crossover, where |T| is small, the two methods part.",
          "Columns: F (Hz), Re(T), Im(T), dB(T), ph(T) (degrees, unwrapped)."]
write("opamp_tian.ref",
      ["Loop gain of the closed loop of opamp_loop.cir at its probe P1 by Tian's two tests with an ideal probe:",
       "VI from OUT (minus) to OUTP (plus), II into OUTP; test 1 VI AC 1, test 2 II AC 1;",
       "T = -1/(1 - 1/(2 (I1 V2 - V1 I2) + V1 + I2)), V = V(OUTP), I = I(VI).",
       "Made by make_opamp_refs.py: " + SOURCE + "."] + common, tian_rows)
write("opamp_middlebrook.ref",
      ["Loop gain of the closed loop of opamp_loop.cir at its probe P1 by Middlebrook's two tests with an ideal",
       "probe: VSA (0 V) from OUT to MA, VI from MA (minus) to OUTP (plus), II into MA; test 1 II AC 1:",
       "Ti = I(VSA)/I(VI); test 2 VI AC 1: Tv = -V(OUT)/V(OUTP); T = (Ti Tv - 1)/(Ti + Tv + 2).",
       "Made by make_opamp_refs.py: " + SOURCE + "."] + common, mb_rows)

# 4 (written below). The margins of the three loop-gain tables.
def crossing(rows, column, level):
    """The first frequency where the column crosses the level, linear in log(F) between the points."""
    for a, b in zip(rows, rows[1:]):
        if (a[column] - level) * (b[column] - level) <= 0 and a[column] != b[column]:
            t = (level - a[column]) / (b[column] - a[column])
            return math.exp(math.log(a[0]) + t * (math.log(b[0]) - math.log(a[0])))
    raise SystemExit("no crossing of %g" % level)


def at(rows, column, f):
    for a, b in zip(rows, rows[1:]):
        if a[0] <= f <= b[0]:
            t = (math.log(f) - math.log(a[0])) / (math.log(b[0]) - math.log(a[0]))
            return a[column] + t * (b[column] - a[column])
    raise SystemExit("frequency %g outside the table" % f)


def margins(rows):
    fp = crossing(rows, 3, 0.0)
    fg = crossing(rows, 4, -180.0)
    return [180.0 + at(rows, 4, fp), fp, -at(rows, 3, fg), fg]


# 3. The closed-loop response.
closed = ["opamp closed loop", "VCC VCC 0 10", "VEE VEE 0 -10", "VIN INP 0 DC 0 AC 1",
          "X1 INP FB OUT VCC VEE OPA", "VPR OUT OUTP 0", "RF OUTP FB 10K", "RG FB 0 10K"] + circuit_parts()
closed_rows = run(closed, ["ac dec 10 10 1g", "wrdata @DATA@ v(out)"], "opamp_closed.ref")
closed_rows = [[r[0], r[1], r[2]] for r in closed_rows]
mag_ph = [[row[0], math.hypot(row[1], row[2]), row[4]] for row in loop_gain_rows(closed_rows)]
write("opamp_closed.ref",
      ["Closed-loop V(OUT) of opamp_loop.cir for VIN AC 1 (its AC limits FRange=1G,10, NPts=81): the circuit",
       "of opamp_loop.cir as text (make_opamp_refs.py, which made this file: " + SOURCE + ", ac dec 10 10 1g).",
       "Columns: F (Hz), MAG(V(OUT)), PH(V(OUT)) (degrees, unwrapped)."], mag_ph)
write("opamp_margins.ref",
      ["Margins of the loop-gain tables opamp_open.ref (row 1), opamp_tian.ref (row 2) and",
       "opamp_middlebrook.ref (row 3), made by make_opamp_refs.py from those tables: crossings found by linear",
       "interpolation in log(F) between their points (100 a decade) of dB(T) through 0 and ph(T) through -180.",
       "Columns: phase margin (deg) = 180 + ph(T) at FP, gain crossover frequency FP (Hz),",
       "gain margin (dB) = -dB(T) at FG, phase crossover frequency FG (Hz)."],
      [margins(open_rows), margins(tian_rows), margins(mb_rows)])
print("written; Tian/Middlebrook worst difference %.2e (|T| >= 1), %.2e (|T| >= 0.1)" % (worst, worst_tenth))
