#!/usr/bin/env python3
"""Writes the Touchstone fixtures of the N-port tests from lumped circuits solved by hand.

Two-port networks, ports 1 (node IN) and 2 (node OUT) against ground:
  pi:  R1 = 100 from port 1 to ground, R2 = 220 between the ports, R3 = 330 from port 2 to ground
       Y = [[1/R1 + 1/R2, -1/R2], [-1/R2, 1/R2 + 1/R3]]   (frequency independent)
  rc:  R = 1k between the ports, C = 1n from port 2 to ground
       Y = [[1/R, -1/R], [-1/R, 1/R + j w C]]
  amp: 1k from port 1 to ground, a transconductance of 10 mS from port 1's voltage into port 2
       and 5k from port 2 to ground, 1p across the ports
       Y = [[1e-3 + j w C, -j w C], [0.01 - j w C, 2e-4 + j w C]]: a two-port that is not reciprocal
One-port: rs, R = 75 in series with C = 2n (Z = R + 1/(j w C)).
Three-port: delta of resistors between the ports (RA = 100 from 1 to 2, RB = 200 from 2 to 3,
RC = 300 from 1 to 3) with 50 ohm from every port to ground.
S = (I - Y z0)(I + Y z0)^-1 at the file's reference impedance; Z = Y^-1.
Run it in this folder: python3 make_fixtures.py
"""
import cmath
import math

FREQS = [1e3, 1e4, 1e5, 1e6, 1e7]


def inv(m):
    n = len(m)
    a = [list(row) + [1.0 if i == j else 0.0 for j in range(n)] for i, row in enumerate(m)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        pv = a[c][c]
        a[c] = [x / pv for x in a[c]]
        for r in range(n):
            if r != c:
                f = a[r][c]
                a[r] = [x - f * y for x, y in zip(a[r], a[c])]
    return [row[n:] for row in a]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))] for i in range(len(a))]


def y_to_s(y, z0):
    n = len(y)
    eye = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
    minus = [[eye[i][j] - y[i][j] * z0 for j in range(n)] for i in range(n)]
    plus = [[eye[i][j] + y[i][j] * z0 for j in range(n)] for i in range(n)]
    return mul(minus, inv(plus))


def pi_y(f):
    r1, r2, r3 = 100.0, 220.0, 330.0
    return [[1 / r1 + 1 / r2, -1 / r2], [-1 / r2, 1 / r2 + 1 / r3]]


def rc_y(f):
    r, c = 1e3, 1e-9
    w = 2 * math.pi * f
    return [[1 / r, -1 / r], [-1 / r, 1 / r + 1j * w * c]]


def amp_y(f):
    w = 2 * math.pi * f
    yc = 1j * w * 1e-12
    return [[1e-3 + yc, -yc], [0.01 - yc, 2e-4 + yc]]


def rs_y(f):
    w = 2 * math.pi * f
    return [[1 / (75.0 + 1 / (1j * w * 2e-9))]]


def delta_y(f):
    ra, rb, rc, rg = 100.0, 200.0, 300.0, 50.0
    ga, gb, gc, gg = 1 / ra, 1 / rb, 1 / rc, 1 / rg
    return [[ga + gc + gg, -ga, -gc], [-ga, ga + gb + gg, -gb], [-gc, -gb, gb + gc + gg]]


def pair(v, fmt):
    if fmt == "RI":
        return (v.real, v.imag)
    mag = abs(v)
    ang = math.degrees(cmath.phase(v))
    if fmt == "MA":
        return (mag, ang)
    return (20 * math.log10(mag), ang)


def write(name, network, kind, fmt, unit, z0, header, layout="two", freqs=None):
    scale = {"HZ": 1.0, "KHZ": 1e3, "MHZ": 1e6, "GHZ": 1e9}[unit]
    lines = ["! " + header, "! written by make_fixtures.py", "# %s %s %s R %g" % (unit, kind, fmt, z0)]
    for f in freqs or FREQS:
        y = network(f)
        m = y if kind == "Y" else inv(y) if kind == "Z" else y_to_s(y, z0)
        m = [[complex(x) for x in row] for row in m]
        n = len(m)
        text = "%.17g" % (f / scale)
        if n == 2:
            for v in (m[0][0], m[1][0], m[0][1], m[1][1]):
                text += " %.17g %.17g" % pair(v, fmt)
            lines.append(text)
        elif layout == "rows":
            for i in range(n):
                row = " ".join("%.17g %.17g" % pair(v, fmt) for v in m[i])
                lines.append((text + " " if i == 0 else "   ") + row)
        else:
            lines.append(text + " " + " ".join("%.17g %.17g" % pair(v, fmt) for row in m for v in row))
    with open(name, "w") as out:
        out.write("\n".join(lines) + "\n")


write("pi.s2p", pi_y, "S", "RI", "MHZ", 50, "resistor pi network 100 / 220 / 330 ohm")
write("rc_ma.s2p", rc_y, "S", "MA", "KHZ", 50, "1k series, 1n shunt at port 2; S in MA")
write("rc_db.s2p", rc_y, "S", "DB", "HZ", 75, "1k series, 1n shunt at port 2; S in DB at 75 ohm")
write("rc_ri.y2p", rc_y, "Y", "RI", "MHZ", 50, "1k series, 1n shunt at port 2; Y in RI")
write("rc_ma.z2p", rc_y, "Z", "MA", "GHZ", 50, "1k series, 1n shunt at port 2; Z in MA")
write("amp.s2p", amp_y, "S", "MA", "MHZ", 50, "1k in, 10 mS transconductance, 5k out, 1p feedback; S in MA")
write("amp.y2p", amp_y, "Y", "RI", "HZ", 50, "the same amplifier; Y in RI")
# Ten points a decade from 1 kHz to 1 GHz, for the transient (its transform reaches 100 MHz).
write("rc_dense.s2p", rc_y, "S", "RI", "HZ", 50, "1k series, 1n shunt at port 2; ten points a decade",
      freqs=[10 ** (3 + k / 10) for k in range(61)])
write("rs.s1p", rs_y, "S", "RI", "HZ", 50, "75 ohm in series with 2n")
write("delta.y3p", delta_y, "Y", "RI", "HZ", 50, "resistor delta 100 / 200 / 300 ohm, 50 ohm to ground", "rows")
write("delta_line.y3p", delta_y, "Y", "RI", "HZ", 50, "the same delta, a point on one line", "line")
