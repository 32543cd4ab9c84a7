#!/usr/bin/env python3
# A hand evaluation of the EPFL-EKV MOSFET model equations, version 2.6 (M. Bucher, C. Lallement,
# C. Enz, F. Theodoloz, F. Krummenacher, EPFL, 1999), with the constants, smoothing terms and
# defaults the simulator uses, written from the equations (not from the simulator's code) so that a
# wrong formula in one shows in the other. Standard library only.
#
# Derivatives are taken by the complex step, f'(x) = Im f(x + ih)/h with h = 1e-30: exact to
# rounding for every analytic piece of the model (sqrt, log, exp), so the conductances and the
# charge derivatives compare to 1e-9.
#
#   python3 ekv_reference.py
# writes, for 27 and 100 degrees,
#   ekv_op_<T>.cir / .ref   one device per bias (own gate, drain, source and bulk sources), .OP;
#                           .ref: "<part> <vds> <vbs> <vgs> <ids> <iib> <gm> <gds> <gms> <gmbs> <cgs> <cgd> <cgb>"
#                           with the voltages, currents and conductances of the orientation the
#                           device is evaluated in (device polarity) and its intrinsic capacitances
#   ekv_iv_<T>.cir / .ref   a DC sweep of the drains for four gate voltages (batch road);
#                           .ref: "<VG> <VD> <part> <ID> <GM> <GDS> <GMS> <GMBS>", ID the drain
#                           terminal current of the circuit (junction and GMIN currents included)
import cmath
import math
import os

KQ = 8.617086918058125e-5        # k/q, V/K
ESI = 1.03594314e-10             # silicon permittivity, F/m
EOX = 3.45314379969e-11          # oxide permittivity for COX from TOX
TWO_Q_ESI = 3.319559208348504e-29
H = 1e-30                        # complex step
GMIN = 1e-12


def real(z):
    return z.real if isinstance(z, complex) else z


def safe_exp(x):
    """exp(x) for -300 <= x <= 300, held at e^-300 below, the tangent line above."""
    if real(x) < -300:
        return math.exp(-300.0)
    if real(x) > 300:
        return math.exp(300.0) * (x + 1 - 300)
    return cmath.exp(x) if isinstance(x, complex) else math.exp(x)


def sqrt(x):
    return cmath.sqrt(x) if isinstance(x, complex) else math.sqrt(x)


def log(x):
    return cmath.log(x) if isinstance(x, complex) else math.log(x)


def absolute(x):
    return -x if real(x) < 0 else x


# ---- the interpolation functions: normalised current i of v = (VP - VX)/Vt ----

def f_accurate(v):
    """y solves v = 2y + ln y; i = y (1 + y)."""
    if real(v) > -0.35:
        z0 = 2 / (1.3 + v - log(v + 1.6))
    elif real(v) > -15:
        z0 = 1.55 + safe_exp(-v)
    else:
        z0 = None
    if z0 is not None:
        z1 = (2 + z0) / (1 + v + log(z0))
        y = (1 + v + log(z1)) / (2 + z1)
    elif real(v) > -23:
        y = 1 / (2 + safe_exp(-v))
    else:
        y = safe_exp(v) + 1e-64
    return y * (1 + y)


def f_simple(v):
    """ln^2(1 + e^(v/2))."""
    x = v / 2
    if real(x) > 20:
        s = x
    elif real(x) > -18:
        s = log(1 + safe_exp(x))
    else:
        s = safe_exp(x) + 1e-32
    return s * s


# ---- the model's working values (defaults, geometry, temperature) ----

def eg(t):
    return 1.16 - 7.02e-4 * t * t / (t + 1108)


def potential_at(p, ratio, vt, t, tnom):
    return p * ratio - 3 * vt * math.log(ratio) - eg(tnom) * ratio + eg(t)


def working(card, polarity, inst, celsius, run_tnom=27.0):
    """card: the parameters the .MODEL gives (upper-case names); inst: L, W, ...; celsius: the
    device temperature."""
    g = lambda name, default: card.get(name, default)
    w = {"type": polarity}
    tnom = card["TNOM"] if "TNOM" in card else card.get("T_MEASURED", run_tnom)
    t = celsius + 273.15
    tn = tnom + 273.15
    vt = KQ * t
    w["vt"] = vt
    w["ekvint"] = 1 if g("EKVINT", 0) == 1 else 0
    xqc = card.get("XQC")
    w["xqc"] = 0.0 if xqc is None else (0.4 if xqc < 0.5 else 1.0)
    w["dynamic"] = g("EKVDYN", 1) != 0
    h = g("SCALM", 1) if g("SCALM", 1) > 0 else 1.0
    # COX, then the body factor.
    if "COX" in card:
        cox = card["COX"]
    elif "TOX" in card:
        cox = EOX * h / card["TOX"]
    else:
        cox = 7e-4 * h * h
    w["cox"] = cox
    if "GAMMA" in card:
        gamma0 = max(card["GAMMA"], 0.0)
    elif "NSUB" in card:
        gamma0 = math.sqrt(TWO_Q_ESI * card["NSUB"] * 1e6) / cox
    else:
        gamma0 = 1.0
    # Geometry.
    l = inst.get("L", card.get("L"))
    wd = inst.get("W", card.get("W"))
    np_, ns = inst.get("NP", 1.0), inst.get("NS", 1.0)
    scale = inst.get("SCALE", 1.0)
    wmlt = g("WMLT", 1.0)
    if "LD" in card:
        dl = -2 * card["LD"]
    else:
        dl = g("DL", 0.0)
    weff = (wd * scale * wmlt + g("DW", 0.0) * h) * np_
    leff = (l * scale + dl * h) * ns
    mismatch = 1 / math.sqrt(weff * leff)
    w["weff"], w["leff"], w["ns"] = weff, leff, ns
    w["gamma"] = gamma0 + g("AGAMMA", 0.0) * mismatch
    w["xj"] = max(card["XJ"], 1e-9) / h if "XJ" in card else 1e-7 / h
    if "KP" in card:
        kp = card["KP"]
    elif "UO" in card:
        kp = card["UO"] * 1e-4 * cox
    else:
        kp = 5e-5
    if "UCRIT" in card:
        ucrit = card["UCRIT"] * h
    elif "VMAX" in card:
        ucrit = card["VMAX"] * cox / kp
    else:
        ucrit = 2e6 * h
    phi = card["PHI"] if card.get("PHI", 0) > 0 else 0.7
    phi = 0.2 + ((phi - 0.2) + math.sqrt(vt * vt + (phi - 0.2) ** 2)) / 2
    if "VTO" in card:
        vto = card["VTO"]
    elif "VFB" in card:
        vto = card["VFB"] + polarity * (phi + w["gamma"] * math.sqrt(phi))
    else:
        vto = 0.5 * polarity
    if "E0" in card:
        w["e0"] = card["E0"]
    else:
        w["e0"] = 0.0 if "THETA" in card else 1e12 * h
    weta, leta = g("WETA", 0.25), g("LETA", 0.1)
    w["weta_term"] = 3 * ESI / cox * weta * np_ / weff
    w["leta_term"] = ESI / cox * leta * ns / leff
    w["lambda"] = g("LAMBDA", 0.5)
    w["q0"], w["lk"] = g("Q0", 0.0), g("LK", 2.9e-7)
    w["iba"], w["ibn"] = g("IBA", 0.0), g("IBN", 1.0)
    w["eta"] = 0.5 if polarity > 0 else 1.0 / 3.0
    # At the device temperature.
    ratio = t / tn
    w["vto"] = vto + g("AVTO", 0.0) * mismatch - polarity * g("TCV", 0.001) * (t - tn)
    w["kp"] = (1 + g("AKP", 0.0) * mismatch) * kp * ratio ** g("BEX", -1.5)
    w["ucrit"] = ucrit * ratio ** g("UCEX", 0.8)
    w["theta"] = g("THETA", 0.0) * ratio ** -2
    w["phi"] = potential_at(phi, ratio, vt, t, tn)
    w["ibb"] = g("IBB", 3e8) * (1 + g("IBBT", 9e-4) * (t - tn))
    # The bulk junctions of ACM 0 without areas: both saturation currents IS(T)·M.
    factor = math.exp(eg(tn) / (KQ * tn) - eg(t) / vt) * ratio ** g("XTI", 3.0)
    w["isat"] = g("IS", 1e-14) * factor * np_
    w["nvt"] = g("N", 1.0) * vt
    return w


# ---- the static model ----

def pinch_off(w, vg, vs, vd):
    vt, phi, gamma = w["vt"], w["phi"], w["gamma"]
    rsce = 0.0
    if w["q0"] != 0:
        xi = 0.28 * (w["leff"] / (w["ns"] * w["lk"]) - 0.1)
        rsce = 2 * w["q0"] / w["cox"] / (1 + (xi + math.sqrt(xi * xi + 0.001936)) / 2) ** 2
    vg1 = vg - w["type"] * w["vto"] - rsce + phi + gamma * math.sqrt(phi)
    vg2 = (vg1 + sqrt(vg1 * vg1 + 32 * vt * vt)) / 2
    vs2 = (phi + vs + sqrt((phi + vs) ** 2 + 16 * vt * vt)) / 2
    vd2 = (phi + vd + sqrt((phi + vd) ** 2 + 16 * vt * vt)) / 2
    vp0 = vg2 - phi - gamma * (sqrt(vg2 + gamma * gamma / 4) - gamma / 2)
    g0 = gamma - w["leta_term"] * (sqrt(vs2) + sqrt(vd2)) + w["weta_term"] * sqrt(vp0 + phi + 0.1 * vt)
    gp = (g0 + sqrt(g0 * g0 + 0.1 * vt)) / 2
    vp = vg2 - phi - gp * (sqrt(vg2 + gp * gp / 4) - gp / 2)
    n = 1 + gamma / (2 * sqrt(vp + phi + 4 * vt))
    f = f_simple if w["ekvint"] == 1 else f_accurate
    return vg1, vp, n, f((vp - vs) / vt), f((vp - vd) / vt), f


def normalised_charges(w, vg1, vp, i_f, i_r):
    """qI and qB of the charge model (by COX·Weff·Leff·Vt)."""
    root = sqrt(vp + w["phi"] + 1e-6)
    nq = 1 + w["gamma"] / (2 * root)
    xf, xr = sqrt(0.25 + i_f), sqrt(0.25 + i_r)
    qi = -nq * (4.0 / 3.0 * (xf * xf + xf * xr + xr * xr) / (xf + xr) - 1)
    if real(vg1) > 0:
        qb = -w["gamma"] * root / w["vt"] - (nq - 1) / nq * qi
    else:
        qb = -vg1 / w["vt"]
    return qi, qb


def currents(w, vg, vs, vd):
    """(Ids, Iib) at bulk-referred VG, VS, VD."""
    vt = w["vt"]
    vg1, vp, n, i_f, i_r, f = pinch_off(w, vg, vs, vd)
    vc = w["ucrit"] * w["leff"]
    lc = math.sqrt(ESI * w["xj"] / w["cox"])
    sf = sqrt(i_f)
    vdss = vc * (sqrt(0.25 + vt / vc * sf) - 0.5)
    vdssp = vc * (sqrt(0.25 + vt / vc * (sf - 0.75 * log(i_f))) - 0.5) + vt * (math.log(vc / (2 * vt)) - 1)
    dv = 4 * vt * sqrt(w["lambda"] * (sf - vdss / vt) + 1.0 / 64)
    vds = (vd - vs) / 2
    vip = sqrt(vdss * vdss + dv * dv) - sqrt((vds - vdss) ** 2 + dv * dv)
    dl = w["lambda"] * lc * log(1 + (vds - vip) / (lc * w["ucrit"]))
    lp = w["leff"] - dl + (vds + vip) / w["ucrit"]
    leq = (lp + sqrt(lp * lp + (w["leff"] / 10) ** 2)) / 2
    irp = f((vp - vds - vs - sqrt(vdssp * vdssp + dv * dv) + sqrt((vds - vdssp) ** 2 + dv * dv)) / vt)
    if w["e0"] != 0:
        qi, qb = normalised_charges(w, vg1, vp, i_f, i_r)
        k = w["cox"] / (ESI * w["e0"])
        beta = w["kp"] * w["weff"] * (1 + k * w["gamma"] * math.sqrt(w["phi"])) / (
            leq * (1 + k * vt * absolute(qb + w["eta"] * qi)))
    else:
        beta = w["kp"] * w["weff"] / (leq * (1 + w["theta"] * (vp + sqrt(vp * vp + 2 * vt * vt)) / 2))
    ids = 2 * n * beta * vt * vt * (i_f - irp)
    vib = vd - vs - 2 * w["ibn"] * vdss
    iib = 0.0
    if real(vib) > 0 and w["ibb"] != 0 and w["iba"] / w["ibb"] > 0:
        iib = ids * (w["iba"] / w["ibb"]) * vib * safe_exp(-w["ibb"] * lc / vib)
    return ids, iib


def gate_charge(w, vg, vs, vd):
    vg1, vp, n, i_f, i_r, f = pinch_off(w, vg, vs, vd)
    qi, qb = normalised_charges(w, vg1, vp, i_f, i_r)
    return -qi - qb


def partials(fn, vg, vs, vd):
    """The value of fn and its derivatives by VG, VS, VD (complex step)."""
    value = fn(vg, vs, vd)
    d = [fn(vg + 1j * H, vs, vd), fn(vg, vs + 1j * H, vd), fn(vg, vs, vd + 1j * H)]
    return real(value), [x.imag / H for x in d]


def evaluate(w, vds, vbs, vgs):
    """The device at vds >= 0 (its evaluated orientation): currents, conductances, capacitances."""
    vg, vs, vd = vgs - vbs, -vbs, vds - vbs
    ids, dids = partials(lambda a, b, c: currents(w, a, b, c)[0], vg, vs, vd)
    iib, diib = partials(lambda a, b, c: currents(w, a, b, c)[1], vg, vs, vd)
    r = {"ids": ids, "iib": iib}
    r["gm"] = dids[0] + diib[0]
    r["gds"] = dids[2] + diib[2]
    r["gms"] = -(dids[1] + diib[1])
    r["gmbs"] = -(dids[0] + dids[1] + dids[2])
    c = w["cox"] * w["weff"] * w["leff"]
    if not w["dynamic"]:
        r["cgs"] = r["cgd"] = r["cgb"] = 0.0
    elif w["xqc"] == 1.0:
        vg1, vp, n, i_f, i_r, f = pinch_off(w, vg, vs, vd)
        xf, xr = math.sqrt(0.25 + i_f), math.sqrt(0.25 + i_r)
        cgs = 2.0 / 3.0 * (1 - (xr * xr + xr + xf / 2) / (xf + xr) ** 2)
        cgd = 2.0 / 3.0 * (1 - (xf * xf + xf + xr / 2) / (xf + xr) ** 2)
        cgb = w["gamma"] / (2 * math.sqrt(vp + w["phi"] + 1e-6) + w["gamma"]) * (1 - cgs - cgd)
        r["cgs"], r["cgd"], r["cgb"] = cgs * c, cgd * c, cgb * c
    else:
        _, dq = partials(lambda a, b, cc: gate_charge(w, a, b, cc), vg, vs, vd)
        unit = c * w["vt"]
        r["cgs"], r["cgd"], r["cgb"] = -dq[1] * unit, -dq[2] * unit, (dq[0] + dq[1] + dq[2]) * unit
    return r


def junction(v, isat, nvt):
    """Bulk junction current (GMIN not included): linear in reverse bias."""
    if v <= 0:
        return isat / nvt * v
    return isat * (math.exp(min(300.0, v / nvt)) - 1)


def terminal(w, vd, vg, vs, vb):
    """The circuit's view of a device at node voltages: the evaluated orientation and its values,
    and the drain terminal current (circuit polarity)."""
    t = w["type"]
    vds, vgs, vbs = t * (vd - vs), t * (vg - vs), t * (vb - vs)
    vbd, vgd = vbs - vds, vgs - vds
    normal = vds >= 0
    r = evaluate(w, vds, vbs, vgs) if normal else evaluate(w, -vds, vbd, vgd)
    into_drain = r["ids"] + r["iib"] if normal else -r["ids"]
    drain = into_drain - junction(vbd, w["isat"], w["nvt"]) - GMIN * vbd
    r["ID"] = t * drain
    r["evaluated"] = (vds, vbs, vgs) if normal else (-vds, vbd, vgd)
    return r


# ---- the cases ----

MODELS = {
    # Long channel, the E0 mobility law (E0 by default), the accurate interpolation.
    "NL": (1, {"VTO": 0.5, "KP": 60e-6, "GAMMA": 0.6, "PHI": 0.7, "COX": 3.45e-3, "XJ": 0.15e-6, "UCRIT": 2e6,
               "LAMBDA": 0.5}, {"L": 10e-6, "W": 10e-6}),
    # Short channel: RSCE, THETA (no E0), impact ionisation, the simple capacitances.
    "NS": (1, {"VTO": 0.45, "KP": 150e-6, "GAMMA": 0.5, "PHI": 0.8, "TOX": 8e-9, "XJ": 0.1e-6, "UCRIT": 4e6,
               "LAMBDA": 0.3, "WETA": 0.3, "LETA": 0.4, "Q0": 2e-4, "LK": 0.4e-6, "THETA": 0.2, "IBA": 2e8,
               "IBB": 1.5e8, "IBN": 1.0, "XQC": 1}, {"L": 0.25e-6, "W": 2e-6}),
    # P channel: the simple interpolation, a given E0, mismatch terms, VTO from VFB.
    "PL": (-1, {"VFB": -0.4, "KP": 25e-6, "GAMMA": 0.5, "PHI": 0.75, "COX": 3.45e-3, "UCRIT": 1.5e6,
                "LAMBDA": 0.6, "E0": 5e7, "EKVINT": 1, "AVTO": 5e-9, "AKP": 1e-8, "AGAMMA": 3e-9, "TCV": 2e-3},
           {"L": 2e-6, "W": 20e-6}),
}


def card_text(name):
    polarity, card, _ = MODELS[name]
    items = " ".join(f"{k}={v:.12g}" for k, v in card.items())
    return f".MODEL {name} {'NMOS' if polarity > 0 else 'PMOS'} (LEVEL=44 {items})"


def instance_text(name):
    inst = MODELS[name][2]
    return " ".join(f"{k}={v:.12g}" for k, v in inst.items())


# Biases (VD, VG, VS, VB) of an N-channel device; a P-channel one takes them negated.
OP_BIASES = [
    (1.5, 0.2, 0.0, 0.0),    # weak inversion, saturation
    (1.5, 0.6, 0.0, 0.0),    # moderate inversion
    (2.0, 2.0, 0.0, 0.0),    # strong inversion, saturation
    (0.1, 2.5, 0.0, 0.0),    # strong inversion, linear
    (0.05, 0.35, 0.0, 0.0),  # weak inversion, linear
    (0.0, 2.0, 0.6, 0.0),    # reverse mode (drain below source)
    (2.0, 1.5, 0.0, -1.5),   # body bias
    (3.0, 3.0, 0.0, 0.0),    # strong, high drain voltage (impact ionisation of NS)
    (1.0, 1.2, 0.3, -0.5),   # source above the bulk
]


def write_op(celsius):
    lines = [f"* EKV operating points at {celsius} C (tests/models/data/ekv/ekv_reference.py)"]
    refs = []
    k = 0
    for name, (polarity, card, inst) in MODELS.items():
        w = working(card, polarity, inst, celsius)
        for vd, vg, vs, vb in OP_BIASES:
            k += 1
            s = polarity
            for node, v in (("D", vd), ("G", vg), ("S", vs), ("B", vb)):
                lines.append(f"V{node}{k} {node}{k} 0 DC {s * v:.12g}")
            lines.append(f"M{k} D{k} G{k} S{k} B{k} {name} {instance_text(name)}")
            r = terminal(w, s * vd, s * vg, s * vs, s * vb)
            ev = r["evaluated"]
            refs.append(f"M{k} {ev[0]:.17g} {ev[1]:.17g} {ev[2]:.17g} " +
                        " ".join(f"{r[q]:.17g}" for q in ("ids", "iib", "gm", "gds", "gms", "gmbs", "cgs", "cgd", "cgb")))
    lines += [card_text(name) for name in MODELS]
    lines += [".OPTIONS GMIN=1E-12 RELTOL=1E-6", f".TEMP {celsius}", ".OP", ".END"]
    with open(f"ekv_op_{celsius}.cir", "w") as out:
        out.write("\n".join(lines) + "\n")
    with open(f"ekv_op_{celsius}.ref", "w") as out:
        out.write("\n".join(refs) + "\n")


IV_GATES = [0.3, 0.7, 1.5, 3.0]
IV_DRAINS = [-0.5, 0.0, 0.1, 0.5, 1.0, 2.0, 3.0]
# Devices of the sweep: model, bulk voltage (N-channel sense).
IV_DEVICES = [("NL", 0.0), ("NL", -1.0), ("NS", 0.0), ("PL", 0.0)]


def write_iv(celsius):
    lines = [f"* EKV output characteristics at {celsius} C (tests/models/data/ekv/ekv_reference.py)",
             "VD D 0 DC 0", "VG G 0 DC 0"]
    prints = []
    for k, (name, vb) in enumerate(IV_DEVICES, 1):
        s = MODELS[name][0]
        # Each device's drain and gate follow the swept sources, with its own polarity.
        lines.append(f"ED{k} D{k} 0 D 0 {s}")
        lines.append(f"EG{k} G{k} 0 G 0 {s}")
        lines.append(f"VB{k} B{k} 0 DC {s * vb:.12g}")
        lines.append(f"M{k} D{k} G{k} 0 B{k} {name} {instance_text(name)}")
        prints.append(f"ID(M{k}) M{k}.GM M{k}.GDS M{k}.GMS M{k}.GMBS")
    lines += [card_text(name) for name in sorted({n for n, _ in IV_DEVICES})]
    drains = " ".join(f"{v:g}" for v in IV_DRAINS)
    gates = " ".join(f"{v:g}" for v in IV_GATES)
    lines += [".OPTIONS GMIN=1E-12 RELTOL=1E-6", f".TEMP {celsius}", f".DC VD LIST {drains} VG LIST {gates}",
              ".PRINT DC " + " ".join(prints), ".END"]
    refs = []
    for vg in IV_GATES:
        for vd in IV_DRAINS:
            for k, (name, vb) in enumerate(IV_DEVICES, 1):
                polarity, card, inst = MODELS[name]
                w = working(card, polarity, inst, celsius)
                s = polarity
                r = terminal(w, s * vd, s * vg, 0.0, s * vb)
                refs.append(f"{vg:g} {vd:g} M{k} " + " ".join(f"{r[q]:.17g}" for q in ("ID", "gm", "gds", "gms", "gmbs")))
    with open(f"ekv_iv_{celsius}.cir", "w") as out:
        out.write("\n".join(lines) + "\n")
    with open(f"ekv_iv_{celsius}.ref", "w") as out:
        out.write("\n".join(refs) + "\n")


if __name__ == "__main__":
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    for celsius in (27, 100):
        write_op(celsius)
        write_iv(celsius)
