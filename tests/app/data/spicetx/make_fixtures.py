"""Writes the schematic fixtures mixed.cir, constructs.cir, functions.cir, gates.cir, nport.cir, passives.cir and devices.cir (and divide.lib) of tests/app/spice_translate_batch_test.cpp.

Every part sits in a cell of its own without wires: each pin gets a node-name grid text (or a Ground
part), and texts of equal name join their nets. Pin offsets are those of the shipped library
(data/library/ondrix.cmp). Usage: make_fixtures.py <folder>
"""
import sys
CRLF = "\r\n"
PINS = {
    "V": [(0, 0), (0, 6)], "Resistor": [(0, 0), (6, 0)], "Capacitor": [(0, 0), (6, 0)],
    "Inductor": [(0, 0), (6, 0)], "Ground": [(0, 0)], "K": [],
    "Diode": [(0, 0), (6, 0)], "NPN": [(3, -3), (0, 0), (3, 3)],
    "VofV": [(6, 0), (6, 4), (0, 0), (0, 4)], "IofV": [(6, 0), (6, 4), (0, 0), (0, 4)],
    "Opamp": [(0, 2), (0, -2), (4, 4), (8, 0), (4, -4)],
    "Macro": [(0, 0), (0, 2)], "Subckt": [(0, 0), (0, 2), (0, 4), (0, 6)],
    "N_PORT": [(0, 0), (0, 2), (0, 4), (0, 6)], "NMOS": [(3, -3), (0, 0), (3, 3), (5, 0)],
    "MNMOS": [(3, -3), (0, 0), (3, 3), (5, 0)], "NJFET": [(3, -3), (0, 0), (3, 3)],
    "Transformer": [(6, 0), (6, 4), (0, 0), (0, 4)], "IofI": [(6, 0), (6, 4), (0, 0), (0, 4)],
    "VofI": [(6, 0), (6, 4), (0, 0), (0, 4)], "S": [(6, 0), (6, 4), (0, 0), (0, 4)],
    "GaAsFET": [(3, -3), (0, 0), (3, 3)], "IGBT": [(3, -3), (0, 0), (3, 3)],
    "Pulse source": [(0, 0), (0, 6)], "Sine source": [(0, 0), (0, 6)], "NFV": [(0, 0), (0, 6)],
    "NFI": [(0, 0), (0, 6)], "DIGITAL STATE": [(0, 0)], "AND": [(0, 0), (0, 2), (0, 4)], "INV": [(0, 0), (0, 2)],
}


def main_section(components, texts):
    """The [Main] section of a schematic file with its component and text counts."""
    return ["[Main]", "FileType=CIR", "Version=11.01", "Program=Ondrix", "Component Version=11.00",
            "Shape Version=11.00", "Screen=1920,1080", "ONDXVersion=11.0.3.3", "NLCnt=%d" % components,
            "TXCnt=%d" % texts]


def cells(parts, section):
    comps, texts = [], []
    for slot, (name, attrs, nodes) in enumerate(parts):
        px = 40 + (slot % 6) * 160
        py = 80 + (slot // 6) * 160
        sec = ["[Comp]", "Name=" + name, "Px=%d,%d" % (px, py)]
        if section:
            sec.append("Section=%d" % section)
        comps.append(sec)
        for k, v in attrs:
            comps.append(["[Attr]", "ON=16,-12," + k, "V=" + v, "Style=8192" if not k.startswith("Param:") else "Style=0"])
        for (dx, dy), node in zip(PINS[name], nodes):
            x, y = px + dx * 8, py + dy * 8
            if node == "0":
                g = ["[Comp]", "Name=Ground", "Px=%d,%d" % (x, y)]
                if section:
                    g.append("Section=%d" % section)
                comps.append(g)
            else:
                t = ["[Grid Text]", 'Text="%s"' % node, "Px=%d,%d" % (x, y)]
                if section:
                    t.append("Section=%d" % section)
                t.append("GridSnap=True")
                texts.append(t)
    return comps, texts


P = lambda v: [("PART", v)]
main = [
    ("V", P("VIN") + [("VALUE", "PULSE(0 1 0.1m 10u 10u 0.3m 1m)")], ["IN", "0"]),
    ("V", P("VP") + [("VALUE", "15")], ["VP", "0"]),
    ("V", P("VN") + [("VALUE", "-15")], ["VN", "0"]),
    ("Resistor", P("R1") + [("RESISTANCE", "{RVal}")], ["IN", "A"]),
    ("Capacitor", P("C1") + [("CAPACITANCE", "100n")], ["A", "0"]),
    ("Inductor", P("L1") + [("INDUCTANCE", "10m")], ["A", "B"]),
    ("Resistor", P("R2") + [("RESISTANCE", "1k")], ["B", "0"]),
    ("Inductor", P("L2") + [("INDUCTANCE", "10m")], ["C", "0"]),
    ("Resistor", P("R10") + [("RESISTANCE", "2*RVal")], ["C", "0"]),
    ("K", P("K1") + [("INDUCTORS", "L1 L2"), ("COUPLING", "0.5")], []),
    ("Diode", P("D1") + [("MODEL", "DX")], ["EO", "D"]),
    ("Resistor", P("R4") + [("RESISTANCE", "1k")], ["D", "0"]),
    ("Resistor", P("RB") + [("RESISTANCE", "10k")], ["EO", "QB"]),
    ("NPN", P("Q1") + [("MODEL", "QX")], ["QC", "QB", "0"]),
    ("Resistor", P("RC") + [("RESISTANCE", "2k")], ["VP", "QC"]),
    ("VofV", P("E1") + [("VALUE", "2")], ["EO", "0", "A", "0"]),
    ("Resistor", P("R5") + [("RESISTANCE", "1k")], ["EO", "0"]),
    ("IofV", P("G1") + [("VALUE", "1m")], ["0", "GO", "A", "0"]),
    ("Resistor", P("R6") + [("RESISTANCE", "1k")], ["GO", "0"]),
    ("Opamp", P("X1") + [("MODEL", "OPA1")], ["A", "OUT1", "VN", "OUT1", "VP"]),
    ("Resistor", P("RL") + [("RESISTANCE", "10k")], ["OUT1", "0"]),
    ("Macro", P("X2") + [("FILE", "AMP"), ("Param:GAIN", "2"), ("Param:RIN", "1K")], ["IN", "M1"]),
    ("Macro", P("X3") + [("FILE", "AMP"), ("Param:GAIN", ""), ("Param:RIN", "500")], ["IN", "M2"]),
    ("Subckt", P("X4") + [("NAME", "DIVIDE")], ["A", "S1", "VP", "VN"]),
]
macro = [
    ("Resistor", P("RA") + [("RESISTANCE", "{RIN}")], ["IN", "OUT"]),
    ("Capacitor", P("CA") + [("CAPACITANCE", "{GAIN*1U}")], ["OUT", "0"]),
]
text_area = [
    "* Parameters, models and the library of the subcircuit.",
    ".PARAM RVal=1k",
    ".MODEL DX D (IS=1E-14 N=1.2 RS=5 CJO=2P)",
    ".MODEL QX NPN (IS=1E-15 BF=120 VAF=80 RB=20 CJE=1P CJC=1P)",
    ".MODEL OPA1 OPA (LEVEL=1 A=100K ROUTAC=50 ROUTDC=25 VCC=15 VEE=-15 VPS=14 VNS=-14)",
    '.LIB "divide.lib"',
]
exprs = ["V(A)", "V(B)", "V(C)", "V(D)", "V(QC)", "V(EO)", "V(GO)", "V(OUT1)", "V(M1)", "V(M2)", "V(S1)", "I(R1)"]


constructs = [
    ("V", P("VS") + [("VALUE", "5")], ["VS", "0"]),
    ("Resistor", P("RM") + [("MODEL", "RMOD"), ("RESISTANCE", "1k")], ["VS", "N1"]),
    ("Resistor", P("R1") + [("RESISTANCE", "4k")], ["N1", "0"]),
    ("Diode", P("D2") + [("MODEL", "DX"), ("VALUE", "2 OFF IC=0.7")], ["N1", "0"]),
    ("MNMOS", P("M1") + [("MODEL", "MNMOS"), ("VALUE", "L=2u W=20u")], ["N2", "N1", "0", "0"]),
    ("Resistor", P("RD") + [("RESISTANCE", "10k")], ["VS", "N2"]),
    ("Transformer", P("T1") + [("VALUE", "10m,1m,0.9")], ["N3", "0", "N4", "0"]),
    ("Resistor", P("RT") + [("RESISTANCE", "1k")], ["VS", "N4"]),
    ("Resistor", P("R3") + [("RESISTANCE", "1k")], ["N3", "0"]),
    ("IofI", P("F1") + [("VALUE", "2")], ["0", "N5", "N1", "N6"]),
    ("Resistor", P("R6") + [("RESISTANCE", "100")], ["N6", "0"]),
    ("Resistor", P("R5") + [("RESISTANCE", "1k")], ["N5", "0"]),
    ("VofI", P("H1") + [("VALUE", "100")], ["N7", "0", "N8", "N9"]),
    ("Resistor", P("RH8") + [("RESISTANCE", "1k")], ["VS", "N8"]),
    ("Resistor", P("RH9") + [("RESISTANCE", "1k")], ["N9", "0"]),
    ("Resistor", P("R7") + [("RESISTANCE", "1k")], ["N7", "0"]),
    ("S", P("S1") + [("MODEL", "SWX")], ["N10", "0", "N1", "0"]),
    ("Resistor", P("RS10") + [("RESISTANCE", "1k")], ["VS", "N10"]),
    ("GaAsFET", P("B1") + [("MODEL", "GFX")], ["N11", "0", "0"]),
    ("Resistor", P("R11") + [("RESISTANCE", "1k")], ["VS", "N11"]),
    ("IGBT", P("Z1") + [("MODEL", "ZX")], ["N12", "N1", "0"]),
    ("Resistor", P("R12") + [("RESISTANCE", "1k")], ["VS", "N12"]),
    ("Pulse source", P("V2") + [("MODEL", "PX")], ["N13", "0"]),
    ("Resistor", P("R13") + [("RESISTANCE", "1k")], ["N13", "0"]),
    ("Sine source", P("V3") + [("MODEL", "SX")], ["N14", "0"]),
    ("Resistor", P("R14") + [("RESISTANCE", "1k")], ["N14", "0"]),
    ("NFV", P("E2") + [("VALUE", "V(N1)*2+1")], ["N15", "0"]),
    ("Resistor", P("R15") + [("RESISTANCE", "1k")], ["N15", "0"]),
    ("NFI", P("G2") + [("VALUE", "V(N1)/1k")], ["0", "N16"]),
    ("Resistor", P("R16") + [("RESISTANCE", "1k")], ["N16", "0"]),
    ("NFV", P("E3") + [("VALUE", "ATN(V(N1))+LN(2)+LOG(100)+LOG10(10)+POW(V(N1),2)+T")], ["N17", "0"]),
    ("Resistor", P("R17") + [("RESISTANCE", "1k")], ["N17", "0"]),
]
constructs_text = [
    ".MODEL RMOD RES (R=1)",
    ".MODEL DX D (IS=1E-14 N=1.2 RS=5 CJO=2P)",
    ".MODEL SWX VSWITCH (RON=1 ROFF=1MEG VON=1 VOFF=0)",
    ".MODEL GFX GASFET (VTO=-2 BETA=1M)",
    ".MODEL ZX NIGBT",
    ".MODEL PX PUL (VZERO=0 VONE=5 P1=1u P2=2u P3=5u P4=6u P5=10u)",
    ".MODEL SX SIN (F=100k A=2 DC=0.5 PH=0.5 RS=10)",
]
constructs_exprs = ["V(N1)", "V(N2)", "V(N3)", "V(N5)", "V(N7)", "V(N10)", "V(N11)", "V(N12)", "V(N13)", "V(N14)", "V(N15)", "V(N16)"]


def one_section(parts):
    """The main section, parts and texts, section and first page of a one-section schematic."""
    comps, texts = cells(parts, 0)
    ncomp = sum(1 for s in comps if s[0] == "[Comp]")
    return [main_section(ncomp, len(texts))] + comps + texts + [
        ["[Section]", "Index=0", 'Name="Main"', "Type=Main", "Enable=True"],
        ["[Page]", "Index=0", "Section=0", "Print=True", "Enable=True", "Name=Main"]]


def build_constructs():
    secs = one_section(constructs) + [
             ["[Page]", "Index=1", "Section=0", "Type=Text", "Print=True", "Enable=True", "Name=Text"],
             ["[Text Area]", "Section=0", "Page=1"] + ["Text=" + t for t in constructs_text]]
    secs += [["[Transient]", "OperPoint=True"],
             ["[Limits]", "Analysis=Transient", "TRange=10u,0", "TStep=0.1u", "NPts=11", "Temp=27"]]
    for e in constructs_exprs:
        secs.append(["[WaveForm]", "Analysis=Transient", "XExp=T", "YExp=" + e, "Options=OUTPUT"])
    return CRLF.join(CRLF.join(s) + CRLF for s in secs)


nport = [
    ("V", P("VS") + [("VALUE", "AC 1")], ["S", "0"]),
    ("Resistor", P("RS") + [("RESISTANCE", "50")], ["S", "A"]),
    ("N_PORT", P("X1") + [("FILE", "pi.s2p")], ["A", "0", "B", "0"]),
    ("Resistor", P("RL") + [("RESISTANCE", "1k")], ["B", "0"]),
]


def build_nport():
    secs = one_section(nport)
    secs += [["[Limits]", "Analysis=AC", "FRange=1Meg,1k", "NPts=4", "Temp=27", "Sweep type=Log"]]
    for e in ["MAG(V(A))", "MAG(V(B))"]:
        secs.append(["[WaveForm]", "Analysis=AC", "XExp=F", "YExp=" + e, "Options=OUTPUT"])
    return CRLF.join(CRLF.join(s) + CRLF for s in secs)


functions = [
    ("V", P("VS") + [("VALUE", "3")], ["VS", "0"]),
    ("Resistor", P("RA") + [("RESISTANCE", "1k")], ["VS", "N1"]),
    ("Resistor", P("RB") + [("RESISTANCE", "1k")], ["N1", "0"]),
    ("NFV", P("E1") + [("VALUE", "POW(V(N1),2)*PI")], ["N2", "0"]),
    ("Resistor", P("R2") + [("RESISTANCE", "1k")], ["N2", "0"]),
    ("Resistor", P("R3") + [("RESISTANCE", "{1k*PI}")], ["VS", "N3"]),
    ("Resistor", P("R4") + [("RESISTANCE", "1k")], ["N3", "0"]),
    ("Resistor", P("R5") + [("RESISTANCE", "{POW(2,10)}")], ["VS", "N4"]),
    ("Resistor", P("R6") + [("RESISTANCE", "1k")], ["N4", "0"]),
    ("NFI", P("G1") + [("VALUE", "ATN(V(N1))/1k")], ["0", "N5"]),
    ("Resistor", P("R7") + [("RESISTANCE", "1k")], ["N5", "0"]),
    ("NFV", P("E2") + [("VALUE", "LOG(100)+LN(100)")], ["N6", "0"]),
    ("Resistor", P("R8") + [("RESISTANCE", "1k")], ["N6", "0"]),
    ("V", P("VT") + [("VALUE", "2")], ["T", "0"]),
    ("NFV", P("E3") + [("VALUE", "V(T)*2T/1T+T")], ["N7", "0"]),
    ("Resistor", P("R9") + [("RESISTANCE", "1k")], ["N7", "0"]),
]


def build_functions():
    secs = one_section(functions)
    secs += [["[Transient]", "OperPoint=True"],
             ["[Limits]", "Analysis=Transient", "TRange=10u,0", "TStep=0.1u", "NPts=11", "Temp=27"]]
    for e in ["V(N1)", "V(N2)", "V(N3)", "V(N4)", "V(N5)", "V(N6)", "V(N7)"]:
        secs.append(["[WaveForm]", "Analysis=Transient", "XExp=T", "YExp=" + e, "Options=OUTPUT"])
    return CRLF.join(CRLF.join(s) + CRLF for s in secs)


gates = [
    ("DIGITAL STATE", P("U1") + [("VALUE", "1"), ("I/O MODEL", "IO_STD")], ["A"]),
    ("DIGITAL STATE", P("U2") + [("VALUE", "0"), ("I/O MODEL", "IO_STD")], ["B"]),
    ("INV", P("U3") + [("TIMING MODEL", "D0_GATE"), ("I/O MODEL", "IO_STD")], ["B", "BN"]),
    ("AND", P("U4") + [("TIMING MODEL", "D0_GATE"), ("I/O MODEL", "IO_STD")], ["A", "BN", "Y"]),
]


def build_gates():
    secs = one_section(gates) + [
             ["[Page]", "Index=1", "Section=0", "Type=Text", "Print=True", "Enable=True", "Name=Text"],
             ["[Text Area]", "Section=0", "Page=1", "Text=.MODEL D0_GATE UGATE (TPLHTY=10NS TPHLTY=10NS)",
              "Text=.MODEL IO_STD UIO"]]
    secs += [["[Transient]", "OperPoint=True"],
             ["[Limits]", "Analysis=Transient", "TRange=100n,0", "TStep=1n", "NPts=11", "Temp=27"]]
    for e in ["D(A)", "D(B)", "D(BN)", "D(Y)"]:
        secs.append(["[WaveForm]", "Analysis=Transient", "XExp=T", "YExp=" + e, "Options=OUTPUT"])
    return CRLF.join(CRLF.join(s) + CRLF for s in secs)


# Resistors, capacitors and inductors with RES, CAP and IND models, run at 50 C (TNOM 27): those of
# the IN-A-B network and R4 have models that SPICE 2G can express in numbers (multipliers, a
# resistor's TC1 and TC2, the element's own TC, a measurement temperature that no coefficient uses);
# those on node U have models that it cannot (parasitics, a capacitor's TC1, an exponential
# coefficient, a noise multiplier, an absolute temperature for a resistor's TC1), each on a net of
# its own, so that leaving one out changes none of the printed nodes.
passives = [
    ("V", P("VIN") + [("VALUE", "PULSE(0 1 0.1m 10u 10u 2m 4m)")], ["IN", "0"]),
    ("Resistor", P("R1") + [("MODEL", "RM1"), ("RESISTANCE", "500")], ["IN", "A"]),
    ("Capacitor", P("C1") + [("MODEL", "CM1"), ("CAPACITANCE", "200n")], ["A", "0"]),
    ("Inductor", P("L1") + [("MODEL", "LM1"), ("INDUCTANCE", "5m")], ["A", "B"]),
    ("Resistor", P("R2") + [("MODEL", "RM2"), ("RESISTANCE", "1k TC=0.002")], ["B", "0"]),
    ("Capacitor", P("C2") + [("MODEL", "CM2"), ("CAPACITANCE", "5n IC=0")], ["B", "0"]),
    ("Resistor", P("R4") + [("MODEL", "RTM"), ("RESISTANCE", "1k")], ["IN", "N4"]),
    ("Resistor", P("R5") + [("RESISTANCE", "1k")], ["N4", "0"]),
    ("V", P("VU") + [("VALUE", "1")], ["U", "0"]),
    ("Resistor", P("RU1") + [("MODEL", "RLS"), ("RESISTANCE", "1k")], ["U", "U1"]),
    ("Resistor", P("RU2") + [("RESISTANCE", "1k")], ["U1", "0"]),
    ("Capacitor", P("CU") + [("MODEL", "CTC"), ("CAPACITANCE", "1n")], ["U", "0"]),
    ("Inductor", P("LU") + [("MODEL", "LRS"), ("INDUCTANCE", "1m")], ["U", "U2"]),
    ("Resistor", P("RU3") + [("RESISTANCE", "1k")], ["U2", "0"]),
    ("Resistor", P("RU4") + [("MODEL", "RTE"), ("RESISTANCE", "1k")], ["U", "U3"]),
    ("Resistor", P("RU5") + [("MODEL", "RNM"), ("RESISTANCE", "1k")], ["U", "U3"]),
    ("Resistor", P("RU6") + [("MODEL", "RTA"), ("RESISTANCE", "1k")], ["U", "U3"]),
    ("Resistor", P("RU7") + [("RESISTANCE", "1k")], ["U3", "0"]),
]
passives_text = [
    ".MODEL RM1 RES (R=2 TC1=0.01 TC2=1E-4)",
    ".MODEL CM1 CAP (C=0.5)",
    ".MODEL LM1 IND (L=2)",
    ".MODEL RM2 RES (R=1.5 TC1=0.05)",
    ".MODEL CM2 CAP (C=2)",
    ".MODEL RTM RES (R=3 T_MEASURED=40)",
    ".MODEL RLS RES (LS=1n)",
    ".MODEL CTC CAP (TC1=0.01)",
    ".MODEL LRS IND (RS=1)",
    ".MODEL RTE RES (TCE=1)",
    ".MODEL RNM RES (NM=2)",
    ".MODEL RTA RES (TC1=0.01 T_ABS=60)",
]


def build_passives():
    secs = one_section(passives) + [
             ["[Page]", "Index=1", "Section=0", "Type=Text", "Print=True", "Enable=True", "Name=Text"],
             ["[Text Area]", "Section=0", "Page=1"] + ["Text=" + t for t in passives_text]]
    secs += [["[Transient]", "OperPoint=True"],
             ["[Limits]", "Analysis=Transient", "TRange=1.5m,0", "TStep=2u", "NPts=31", "Temp=50"]]
    for e in ["V(IN)", "V(A)", "V(B)", "V(N4)", "I(R1)", "I(L1)"]:
        secs.append(["[WaveForm]", "Analysis=Transient", "XExp=T", "YExp=" + e, "Options=OUTPUT"])
    return CRLF.join(CRLF.join(s) + CRLF for s in secs)

def build():
    c1, t1 = cells(main, 0)
    c2, t2 = cells(macro, 1)
    t2.append(["[Grid Text]", 'Text=".PARAMETERS(GAIN=1, RIN=1K)"', "Px=40,400", "Section=1", "GridSnap=True"])
    comps, texts = c1 + c2, t1 + t2
    ncomp = sum(1 for s in comps if s[0] == "[Comp]")
    head = main_section(ncomp, len(texts))
    secs = [head] + comps + texts
    secs += [["[Section]", "Index=0", 'Name="Main"', "Type=Main", "Enable=True"],
             ["[Section]", "Index=1", 'Name="AMP"', "Type=Macro", "Enable=True"],
             ["[Page]", "Index=0", "Section=0", "Print=True", "Enable=True", "Name=Main"],
             ["[Page]", "Index=1", "Section=0", "Type=Text", "Print=True", "Enable=True", "Name=Text"],
             ["[Page]", "Index=0", "Section=1", "Print=True", "Enable=True", "Name=Main"],
             ["[Text Area]", "Section=0", "Page=1"] + ["Text=" + t for t in text_area]]
    secs += [["[Transient]", "OperPoint=True"],
             ["[Limits]", "Analysis=Transient", "TRange=1m,0", "TStep=2u", "NPts=51", "Temp=27"]]
    for e in exprs:
        secs.append(["[WaveForm]", "Analysis=Transient", "XExp=T", "YExp=" + e, "Options=OUTPUT"])
    return CRLF.join(CRLF.join(s) + CRLF for s in secs)

# Semiconductor models translated with full statements: a diode driven into breakdown (NBV not
# given: it follows N), an NPN with RB and IKF (RBM not given: it follows RB), NMOS devices of
# levels 1 and 3, BSIM3 (TOX given: TOXM, CF, CGDO ... follow it) and BSIM4 (TOXE given: TOXP
# follows it), and an N-channel JFET, each with a load of its own.
devices = [
    ("V", P("VDD") + [("VALUE", "5")], ["DD", "0"]),
    ("V", P("VG") + [("VALUE", "PULSE(0 3 0.1u 1u 1u 3u 10u)")], ["G", "0"]),
    ("V", P("VR") + [("VALUE", "PULSE(2 -8 0.1u 2u 2u 3u 10u)")], ["R", "0"]),
    ("V", P("VJ") + [("VALUE", "PULSE(0 -3 0.1u 1u 1u 3u 10u)")], ["GJ", "0"]),
    ("Resistor", P("RD1") + [("RESISTANCE", "1k")], ["R", "DA"]),
    ("Diode", P("D1") + [("MODEL", "DZ")], ["DA", "0"]),
    ("Resistor", P("RBQ") + [("RESISTANCE", "2k")], ["G", "QBB"]),
    ("Resistor", P("RCQ") + [("RESISTANCE", "1k")], ["DD", "QC"]),
    ("NPN", P("Q1") + [("MODEL", "QB")], ["QC", "QBB", "0"]),
    ("Resistor", P("RM1") + [("RESISTANCE", "10k")], ["DD", "M1D"]),
    ("NMOS", P("M1") + [("MODEL", "N1"), ("VALUE", "L=2u W=20u")], ["M1D", "G", "0", "0"]),
    ("Resistor", P("RM3") + [("RESISTANCE", "10k")], ["DD", "M3D"]),
    ("NMOS", P("M3") + [("MODEL", "N3"), ("VALUE", "L=2u W=20u")], ["M3D", "G", "0", "0"]),
    ("Resistor", P("RM8") + [("RESISTANCE", "10k")], ["DD", "M8D"]),
    ("NMOS", P("M8") + [("MODEL", "N8"), ("VALUE", "L=1u W=10u")], ["M8D", "G", "0", "0"]),
    ("Resistor", P("RM14") + [("RESISTANCE", "10k")], ["DD", "M14D"]),
    ("NMOS", P("M14") + [("MODEL", "N14"), ("VALUE", "L=1u W=10u")], ["M14D", "G", "0", "0"]),
    ("Resistor", P("RJ") + [("RESISTANCE", "1k")], ["DD", "JD"]),
    ("NJFET", P("J1") + [("MODEL", "JX")], ["JD", "GJ", "0"]),
]
devices_text = [
    ".MODEL DZ D (IS=1E-14 N=1.5 BV=5 IBV=1M RS=2 CJO=5P)",
    ".MODEL QB NPN (IS=1E-15 BF=100 VAF=50 IKF=10M RB=200 CJE=2P CJC=1P TF=1N)",
    ".MODEL N1 NMOS (LEVEL=1 VTO=0.7 KP=50U TOX=20N)",
    ".MODEL N3 NMOS (LEVEL=3 VTO=0.8 TOX=20N UO=600 VMAX=1E5)",
    ".MODEL N8 NMOS (LEVEL=8 TOX=9N VTH0=0.6 U0=400)",
    ".MODEL N14 NMOS (LEVEL=14 TOXE=2N VTH0=0.4)",
    ".MODEL JX NJF (VTO=-2 BETA=1M LAMBDA=0.01 CGS=2P CGD=1P)",
]
devices_exprs = ["V(DA)", "V(QC)", "V(QBB)", "V(M1D)", "V(M3D)", "V(M8D)", "V(M14D)", "V(JD)", "I(RD1)"]
def build_devices():
    secs = one_section(devices) + [
             ["[Page]", "Index=1", "Section=0", "Type=Text", "Print=True", "Enable=True", "Name=Text"],
             ["[Text Area]", "Section=0", "Page=1"] + ["Text=" + t for t in devices_text]]
    secs += [["[Transient]", "OperPoint=True"],
             ["[Limits]", "Analysis=Transient", "TRange=10u,0", "TStep=0.05u", "NPts=41", "Temp=27"]]
    for e in devices_exprs:
        secs.append(["[WaveForm]", "Analysis=Transient", "XExp=T", "YExp=" + e, "Options=OUTPUT"])
    return CRLF.join(CRLF.join(s) + CRLF for s in secs)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(folder + "/mixed.cir", "w", newline="") as f:
        f.write(build())
    with open(folder + "/constructs.cir", "w", newline="") as f:
        f.write(build_constructs())
    with open(folder + "/functions.cir", "w", newline="") as f:
        f.write(build_functions())
    with open(folder + "/gates.cir", "w", newline="") as f:
        f.write(build_gates())
    with open(folder + "/nport.cir", "w", newline="") as f:
        f.write(build_nport())
    with open(folder + "/passives.cir", "w", newline="") as f:
        f.write(build_passives())
    with open(folder + "/devices.cir", "w", newline="") as f:
        f.write(build_devices())
    with open(folder + "/divide.lib", "w", newline="") as f:
        f.write("* A divider with a parameter, as a library subcircuit.\n"
                ".SUBCKT DIVIDE IN OUT VCC VEE PARAMS: RTOP=2k\n"
                "R1 IN OUT {RTOP}\n"
                "R2 OUT 0 2k\n"
                "R3 VCC VEE 100k\n"
                ".ENDS DIVIDE\n")
