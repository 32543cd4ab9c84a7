#!/usr/bin/env python3
"""Writes the closed-form loop gain and margins of two_pole_loop.net (pure Python, no packages):
two_pole_loop.ref (T at the frequencies of the schematics' Stability limits) and
two_pole_loop_margins.ref. Usage: python3 two_pole_loop_analytic.py (in this folder).

T(f) = A0 / ((1 + j f/f1) (1 + j f/f2) (1 + j f/f3)), A0 = 1010 * RL / (RL + RO) = 1000,
fk = 1 / (2 pi Rk Ck) with the part values of two_pole_loop.net.
Gain crossover fc: |T(fc)| = 1, phase margin PM = 180 + phase(T(fc)) in degrees.
Phase crossover fp: phase(T(fp)) = -180 degrees, i.e. atan(fp/f1) + atan(fp/f2) + atan(fp/f3) = pi;
gain margin GM = -20 log10 |T(fp)| in dB. Both found by bisection on a log scale to 1e-12 relative.
"""
import cmath
import math

RL, RO, GAIN = 10e3, 100.0, 1010.0
A0 = GAIN * RL / (RL + RO)
POLES = [1.0 / (2 * math.pi * 1e3 * c) for c in (159.15494309e-9, 159.15494309e-12, 15.915494309e-12)]
# The Stability limits of two_pole_loop.net: FRange=100Meg,10, NPts=701 (log: 100 points a decade).
F_LOW, F_HIGH, POINTS = 10.0, 100e6, 701


def loop_gain(f):
    d = 1.0
    for p in POLES:
        d *= 1 + 1j * f / p
    return A0 / d


def phase(f):   # unwrapped, degrees
    return -math.degrees(sum(math.atan(f / p) for p in POLES))


def bisect(g, a, b):
    ga = g(a)
    for _ in range(300):
        m = math.sqrt(a * b)
        gm = g(m)
        if (gm > 0) == (ga > 0):
            a, ga = m, gm
        else:
            b = m
    return math.sqrt(a * b)


fc = bisect(lambda f: abs(loop_gain(f)) - 1.0, F_LOW, F_HIGH)
fp = bisect(lambda f: phase(f) + 180.0, F_LOW, F_HIGH)
pm = 180.0 + phase(fc)
gm = -20.0 * math.log10(abs(loop_gain(fp)))

header = ["* Closed form of the loop gain of two_pole_loop.net (two_pole_loop.cir, Tian, and",
          "*   two_pole_loop_middlebrook.cir): made by two_pole_loop_analytic.py, which holds the formula.",
          "*   A0 = %.10g, f1 = %.10g Hz, f2 = %.10g Hz, f3 = %.10g Hz." % (A0, *POLES)]
with open("two_pole_loop_margins.ref", "w") as out:
    out.write("\n".join(header) + "\n")
    out.write("* Columns: phase margin (deg), gain crossover frequency FP (Hz), gain margin (dB),\n")
    out.write("*   phase crossover frequency FG (Hz).\n")
    out.write("%.10e %.10e %.10e %.10e\n" % (pm, fc, gm, fp))
with open("two_pole_loop.ref", "w") as out:
    out.write("\n".join(header) + "\n")
    out.write("* At the %d log-spaced frequencies of the Stability limits (FRange=100Meg,10, NPts=%d).\n" % (POINTS, POINTS))
    out.write("* Columns: F (Hz), dB(T), ph(T) (degrees, unwrapped: below -180 past the phase crossover), Re(T), Im(T).\n")
    for k in range(POINTS):
        f = F_LOW * (F_HIGH / F_LOW) ** (k / (POINTS - 1))
        t = loop_gain(f)
        out.write("%.10e %.10e %.10e %.10e %.10e\n" % (f, 20 * math.log10(abs(t)), phase(f), t.real, t.imag))
print("PM %.6f deg at FP %.6f Hz; GM %.6f dB at FG %.6f Hz" % (pm, fc, gm, fp))
