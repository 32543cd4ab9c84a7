#!/usr/bin/env python3
"""Reference B-H loop figures of the Jiles-Atherton model for tests/app/core_batch_test.cpp.

The equations are those of D. C. Jiles and D. L. Atherton, "Theory of ferromagnetic hysteresis",
J. Magn. Magn. Mater. 61 (1986) 48-60, without mean-field coupling (alpha = 0, which our CORE
model has no parameter for):
    Man(H) = Ms (coth(H/a) - a/H)
    dM/dH  = (Man - M) / (delta k) + c dMan/dH     (first term only while delta (Man - M) > 0)
    B      = mu0 (H + M)                           (a core without air gap)
    (with a gap g = GAP/PATH the equation sees H - g M and B = mu0 (H + (1 - g) M))
This script integrates them with fourth-order Runge-Kutta steps of 0.02 A/m along the field of a
sine current (0 -> +Hpk -> -Hpk -> +Hpk -> -Hpk, i.e. the first two cycles), independently of the
program, and prints the coercive field and the remanence of the second descending branch and the
peak flux density. With the argument "virgin" it prints the initial magnetisation curve instead:
at H = 500, 1000, 1500, 2000 A/m, B (T) and the differential susceptibility dM/dH of the rising
field there (from the equation at the end point). Run: python3 ja_loop_reference.py > loop.ref,
python3 ja_loop_reference.py virgin > virgin.ref. With "ramp": up the initial curve to 2000 A/m and
back to zero (ramp.ref); with "gap": the initial curve of a core with an air gap of 1 % of its
path (gap.ref), where the gap's field takes GAP/PATH of M off the core's own field.
"""
import sys
import math

MU0 = 4e-7 * math.pi
MS, A, K, C = 1.6e6, 1100.0, 400.0, 0.2   # Jiles and Atherton's 1986 iron (their alpha omitted)
HPK = 2000.0                                 # 100 turns, 2 A peak, 10 cm path
STEP = 0.02


def langevin(x):
    if abs(x) < 1e-4:
        return x / 3.0, 1.0 / 3.0
    return 1.0 / math.tanh(x) - 1.0 / x, 1.0 / (x * x) - 1.0 / math.sinh(x) ** 2


GAP = 0.0   # GAP/PATH; the core's own field is H - GAP*M


def slope(h, m, delta):
    hi = h - GAP * m
    l, dl = langevin(hi / A)
    man = MS * l
    chi = C * MS / A * dl
    if delta * (man - m) > 0.0:
        chi += (man - m) / (delta * K)
    return chi / (1.0 + GAP * chi)


def sweep(h0, h1, m, record):
    delta = 1.0 if h1 > h0 else -1.0
    n = int(round(abs(h1 - h0) / STEP))
    dh = (h1 - h0) / n
    h = h0
    for _ in range(n):
        k1 = slope(h, m, delta)
        k2 = slope(h + dh / 2, m + dh / 2 * k1, delta)
        k3 = slope(h + dh / 2, m + dh / 2 * k2, delta)
        k4 = slope(h + dh, m + dh * k3, delta)
        m_next = m + dh / 6 * (k1 + 2 * k2 + 2 * k3 + k4)
        record(h, m, h + dh, m_next)
        h += dh
        m = m_next
    return m


found = {}


def second_descent(h, m, h_next, m_next):
    b, b_next = MU0 * (h + m), MU0 * (h_next + m_next)
    if h > 0.0 >= h_next:
        found["br"] = b + (b_next - b) * (0.0 - h) / (h_next - h)
    if b > 0.0 >= b_next:
        found["hc"] = h + (h_next - h) * (0.0 - b) / (b_next - b)


def peak(h, m, h_next, m_next):
    found["bpk"] = MU0 * (h_next + m_next)


if len(sys.argv) > 1 and sys.argv[1] == "virgin":
    print("* Jiles-Atherton initial magnetisation, Ms=1.6e6 A/m a=1100 A/m k=400 A/m c=0.2 alpha=0")
    print("* made by ja_loop_reference.py virgin (RK4 in H, steps of 0.02 A/m): H (A/m), B (T), dM/dH")
    m = 0.0
    h = 0.0
    for target in (500.0, 1000.0, 1500.0, 2000.0):
        m = sweep(h, target, m, lambda *args: None)
        h = target
        print("%.1f %.8f %.6f" % (h, MU0 * (h + m), slope(h, m, 1.0)))
    sys.exit(0)

if len(sys.argv) > 1 and sys.argv[1] == "gap":
    GAP = 0.01
    print("* Jiles-Atherton initial magnetisation behind an air gap of 1 % of the path, Ms=1.6e6 A/m")
    print("* a=1100 A/m k=400 A/m c=0.2 alpha=0; made by ja_loop_reference.py gap (RK4 in H, steps of")
    print("* 0.02 A/m): H (A/m), B = mu0 (H + (1 - 0.01) M) (T)")
    m = 0.0
    h = 0.0
    for target in (1000.0, 2000.0, 5000.0):
        m = sweep(h, target, m, lambda *args: None)
        h = target
        print("%.1f %.8f" % (h, MU0 * (h + (1.0 - GAP) * m)))
    sys.exit(0)

if len(sys.argv) > 1 and sys.argv[1] == "ramp":
    print("* Jiles-Atherton ramp, Ms=1.6e6 A/m a=1100 A/m k=400 A/m c=0.2 alpha=0")
    print("* made by ja_loop_reference.py ramp (RK4 in H, steps of 0.02 A/m): B (T) at 2000 A/m up the")
    print("* initial curve, then B (T) back at 0 A/m")
    m = sweep(0.0, HPK, 0.0, lambda *args: None)
    top = MU0 * (HPK + m)
    m = sweep(HPK, 0.0, m, lambda *args: None)
    print("%.8f %.8f" % (top, MU0 * m))
    sys.exit(0)

m = sweep(0.0, HPK, 0.0, lambda *args: None)
m = sweep(HPK, -HPK, m, lambda *args: None)
m = sweep(-HPK, HPK, m, peak)
m = sweep(HPK, -HPK, m, second_descent)
print("* Jiles-Atherton loop, Ms=1.6e6 A/m a=1100 A/m k=400 A/m c=0.2 alpha=0, Hpk=2000 A/m")
print("* made by ja_loop_reference.py (RK4 in H, steps of 0.02 A/m): Hc (A/m), Br (T), Bpk (T)")
print("%.6f %.8f %.8f" % (found["hc"], found["br"], found["bpk"]))
