"""Writes the schematic fixtures of tests/app/kind_table_batch_test.cpp, one file per family of
component kinds.

Every part is placed in a cell of its own, with no wires: each pin gets a node-name grid text (or a
Ground part for node 0), and texts of equal name join their nets. The pin offsets are read from the
shipped component library, or from a definition the circuit file carries (CARRIED). Usage:
make_fixtures.py <library ondrix.cmp> <folder>

The builder is also used by the fixtures of other folders (data/terminals/).
"""
import sys

CRLF = "\r\n"

# Definitions the shipped library lacks, carried in the circuit files that place them: name ->
# (kind's display name, Data1, Data2, pins as (name, x, y)). The ROM's kind has no display name.
CARRIED = {
    "ROM4X2": ("", 2, 2, [("A0", 0, 0), ("A1", 0, 2), ("EN", 0, 4), ("D0", 6, 0), ("D1", 6, 2)]),
}


def library_pins(path):
    pins = {}
    name = None
    for line in open(path, encoding="latin-1").read().splitlines():
        if line.lower() == "[compdef]":
            name = None
        elif line.startswith("Name=") and name is None:
            name = line[5:]
            pins[name] = []
        elif line.startswith("Pin=") and name is not None:
            fields = line[4:].rsplit(",", 2)
            pins[name].append((int(fields[1]), int(fields[2])))
    return pins


def build(pins, parts, text_area, exprs, trange, tstep, npts, ac=None):
    comps = []
    texts = []
    carried = []
    for name in sorted({part[0] for part in parts if part[0] in CARRIED}):
        kind, data1, data2, pin_list = CARRIED[name]
        carried.append(["[CompDef]", "Name=" + name, "Definition=" + kind, "Shape=LOGICEXP", "Mask=6144",
                        "Data1=%d" % data1, "Data2=%d" % data2, "Label Offset=0,0,0,0", "PinCnt=%d" % len(pin_list)] +
                       ['Pin="%s",%d,%d' % pin for pin in pin_list])
        pins = dict(pins, **{name: [(x, y) for _, x, y in pin_list]})
    for slot, (name, attrs, nodes) in enumerate(parts):
        px = 40 + (slot % 6) * 160
        py = 80 + (slot // 6) * 160
        comps.append(["[Comp]", "Name=" + name, "Px=%d,%d" % (px, py)])
        for key, value in attrs:
            comps.append(["[Attr]", "ON=16,-12," + key, "V=" + value, "Style=8192"])
        offsets = pins[name]
        assert len(offsets) == len(nodes), name
        for (dx, dy), node in zip(offsets, nodes):
            x = px + dx * 8
            y = py + dy * 8
            if node == "0":
                comps.append(["[Comp]", "Name=Ground", "Px=%d,%d" % (x, y)])
            else:
                texts.append(["[Grid Text]", 'Text="%s"' % node, "Px=%d,%d" % (x, y), "GridSnap=True"])
    count = sum(1 for s in comps if s[0] == "[Comp]")
    main = ["[Main]", "FileType=CIR", "Version=11.01", "Program=Ondrix", "Component Version=11.00",
            "Shape Version=11.00", "Screen=1920,1080", "ONDXVersion=11.0.3.3", "NLCnt=%d" % count,
            "TXCnt=%d" % len(texts)]
    sections = [main] + carried + comps + texts
    sections += [["[Section]", "Index=0", 'Name="Main"', "Type=Main", "Enable=True", "CurrentPage 0=0",
                  "CurrentPage 1=0", "CurrentPage 2=0", "CurrentPage 3=0"],
                 ["[Page]", "Index=0", "Section=0", "Print=True", "Enable=True", "Name=Main"],
                 ["[Page]", "Index=1", "Section=0", "Type=Text", "Print=True", "Enable=True", "Name=Text"],
                 ["[Text Area]", "Section=0", "Page=1"] + ["Text=" + t for t in text_area]]
    sections += [["[Transient]", "OperPoint=True"],
                 ["[Limits]", "Analysis=Transient", "TRange=%s" % trange, "TStep=%s" % tstep, "NPts=%d" % npts,
                  "Temp=27"]]
    for e in exprs:
        sections.append(["[WaveForm]", "Analysis=Transient", "XExp=T", "YExp=" + e, "Options=OUTPUT"])
    if ac:
        # A log sweep from the lowest to the highest frequency, its points given.
        frange, points, ac_exprs = ac
        sections += [["[AC]", "OperPoint=True"],
                     ["[Limits]", "Analysis=AC", "FRange=%s" % frange, "NPts=%d" % points, "Temp=27",
                      "Sweep type=Log"]]
        for e in ac_exprs:
            sections.append(["[WaveForm]", "Analysis=AC", "XExp=F", "YExp=" + e, "Options=OUTPUT"])
    return CRLF.join(CRLF.join(s) + CRLF for s in sections)


IO = ("I/O MODEL", "IO_STD")


def P(name, *attrs):
    return [("PART", name)] + list(attrs)


def R(name, a, b, value):
    return ("Resistor", P(name, ("RESISTANCE", value)), [a, b])


# The programmable arrays after PLAND, U40 to U50: four inputs and two outputs, all fuses set (16 for
# the complemented kinds, which read each input and its complement).
PLDS = [(kind, P("U%d" % (40 + i), ("TIMING MODEL", "DP"), ("DATA", "B$%s$" % ("1" * (16 if kind.endswith("C") else 8))),
                 IO), ["A", "B", "C", "D", "Y%d" % (40 + i), "Z%d" % (40 + i)])
        for i, kind in enumerate(["PLOR", "PLXOR", "PLNAND", "PLNOR", "PLNXOR", "PLANDC", "PLORC", "PLXORC", "PLNANDC",
                                  "PLNORC", "PLNXORC"])]
# The array forms, U10 to U25: their definitions have no pins.
ARRAYS = [(kind, P("U%d" % (10 + i), ("TIMING MODEL", "DG"), IO), [])
          for i, kind in enumerate(["BUFA", "INVA", "ANDA", "NANDA", "ORA", "NORA", "XORA", "NXORA", "BUF3A", "INV3A",
                                    "AND3A", "NAND3A", "OR3A", "NOR3A", "XOR3A", "NXOR3A"])]

# name -> (parts, text page, plotted expressions, TRange, TStep, NPts[, (FRange, NPts, AC expressions)])
FIXTURES = {
    "passive": (
        [("V", P("V1", ("VALUE", "PULSE(0 1 0 1u 1u 5u 10u)")), ["IN", "0"]),
         ("Resistor", P("R1", ("RESISTANCE", "1K"), ("MODEL", "RMOD")), ["IN", "A"]),
         ("Capacitor", P("C1", ("CAPACITANCE", "1n"), ("MODEL", "CMOD")), ["A", "0"]),
         ("Inductor", P("L1", ("INDUCTANCE", "1m"), ("MODEL", "LMOD")), ["A", "B"]),
         R("R2", "B", "0", "100"),
         ("Transformer", P("TX1", ("VALUE", "1m,4m,0.99")), ["S", "0", "A", "0"]),
         R("R3", "S", "0", "1K"),
         ("Inductor", P("L2", ("INDUCTANCE", "1m")), ["IN", "C"]),
         R("R4", "C", "0", "100"),
         ("Inductor", P("L3", ("INDUCTANCE", "1m")), ["D", "0"]),
         R("R5", "D", "0", "100"),
         ("K", P("K1", ("INDUCTORS", "L2 L3"), ("COUPLING", "0.9")), []),
         ("Tline", P("T1", ("VALUE", "Z0=50 TD=1u")), ["IN", "0", "E", "0"]),
         R("R6", "E", "0", "50")],
        ["* Parasitics of the resistor, capacitor and inductor models.",
         ".MODEL RMOD RES (LS=1u CP=1p)",
         ".MODEL CMOD CAP (LS=1n RS=10 RP=1MEG)",
         ".MODEL LMOD IND (RS=5 CP=1p)"],
        ["V(A)", "V(B)", "V(S)", "V(D)", "V(E)", "I(R1)"], "20u,0", "0.1u", 21),
    "sources": (
        [("Battery", P("B1", ("VALUE", "9")), ["P1", "0"]),
         R("R1", "P1", "0", "1K"),
         ("Isource", P("I1", ("VALUE", "1m")), ["0", "P2"]),
         R("R2", "P2", "0", "1K"),
         ("I", P("I2", ("VALUE", "DC 2m")), ["0", "P3"]),
         R("R3", "P3", "0", "1K"),
         ("V", P("V1", ("VALUE", "SIN(0 1 100k)")), ["P4", "0"]),
         R("R4", "P4", "0", "1K"),
         ("Pulse source", P("VP1", ("MODEL", "PMOD")), ["P5", "0"]),
         R("R5", "P5", "0", "1K"),
         ("Sine source", P("VS1", ("MODEL", "SMOD")), ["P6", "0"]),
         R("R6", "P6", "0", "1K"),
         ("ANALOG STATE", P("AS1", ("VALUE", "3")), ["P7"]),
         R("R7", "P7", "0", "1K")],
        ["* The pulse and sine source models.",
         ".MODEL PMOD PUL (VZERO=0 VONE=5 P1=1u P2=2u P3=5u P4=6u P5=10u)",
         ".MODEL SMOD SIN (F=100k A=2 DC=1 RS=50)"],
        ["V(P1)", "V(P2)", "V(P3)", "V(P4)", "V(P5)", "V(P6)", "V(P7)"], "20u,0", "0.1u", 21),
    "semis": (
        [("V", P("VCC", ("VALUE", "5")), ["VCC", "0"]),
         ("Diode", P("D1", ("MODEL", "DMOD")), ["A1", "0"]),
         R("R1", "VCC", "A1", "1K"),
         ("NPN", P("Q1", ("MODEL", "QN")), ["C1", "B1", "0"]),
         R("R2", "VCC", "C1", "1K"),
         R("R3", "VCC", "B1", "200K"),
         ("PNP", P("Q2", ("MODEL", "QP")), ["C2", "B2", "VCC"]),
         R("R4", "C2", "0", "1K"),
         R("R5", "B2", "0", "200K"),
         ("NPN4", P("Q3", ("MODEL", "QQ")), ["C3", "B3", "0", "0"]),
         R("R6", "VCC", "C3", "2K"),
         R("R7", "VCC", "B3", "300K"),
         ("PNP4", P("Q4", ("MODEL", "QL")), ["C4", "B4", "VCC", "0"]),
         R("R8", "C4", "0", "1K"),
         R("R9", "B4", "0", "300K"),
         ("NJFET", P("J1", ("MODEL", "JN")), ["D5", "0", "0"]),
         R("R10", "VCC", "D5", "1K"),
         ("PJFET", P("J2", ("MODEL", "JP")), ["D6", "VCC", "VCC"]),
         R("R11", "D6", "0", "1K"),
         ("GaAsFET", P("B1", ("MODEL", "BM")), ["D7", "0", "0"]),
         R("R12", "VCC", "D7", "1K"),
         ("IGBT", P("Z1", ("MODEL", "ZM")), ["C8", "VCC", "0"]),
         R("R13", "VCC", "C8", "1K"),
         ("NMOS", P("M1", ("MODEL", "MN"), ("VALUE", "L=2u W=20u")), ["D9", "VCC", "0", "0"]),
         R("R14", "VCC", "D9", "10K"),
         ("PMOS", P("M2", ("MODEL", "MP"), ("VALUE", "L=2u W=20u")), ["D10", "0", "VCC", "VCC"]),
         R("R15", "D10", "0", "10K"),
         R("R16", "VCC", "P", "1K"),
         R("R17", "P", "0", "1K"),
         ("Opamp", P("X1", ("MODEL", "OPA2")), ["P", "OUT", "0", "OUT", "VCC"]),
         R("R18", "OUT", "0", "10K")],
        ["* Models with series resistances: each makes the internal nodes of its terminals.",
         ".MODEL DMOD D (IS=1e-14 RS=10)",
         ".MODEL QN NPN (BF=100 RB=10 RE=1 RC=5)",
         ".MODEL QP PNP (BF=50 RB=20)",
         ".MODEL QQ NPN (BF=80 RC=5 RCO=100)",
         ".MODEL QL LPNP (BF=30 RE=2)",
         ".MODEL JN NJF (VTO=-2 BETA=1m RD=10 RS=5)",
         ".MODEL JP PJF (VTO=-2 BETA=1m)",
         ".MODEL BM GASFET (VTO=-1 BETA=10m RG=1 RD=2 RS=3)",
         ".MODEL ZM NIGBT (VT=2 KP=1)",
         ".MODEL MN NMOS (VTO=1 KP=1e-4 RD=10 RS=10)",
         ".MODEL MP PMOS (VTO=-1 KP=5e-5 RG=10 RB=10)",
         ".MODEL OPA2 OPA (LEVEL=2 A=200K GBW=1MEG ROUTAC=75 ROUTDC=100)"],
        ["V(A1)", "V(D1_Cathode_int)", "V(C1)", "V(Q1_base)", "V(Q1_emitter)", "V(Q1_collector)", "V(C2)",
         "V(Q2_base)", "V(C3)", "V(Q3_collector2)", "V(Q3_collector)", "V(C4)", "V(Q4_emitter)", "V(D5)",
         "V(J1_Drain)", "V(J1_Source)", "V(D6)", "V(D7)", "V(B1_gate)", "V(B1_Drain)", "V(B1Source)", "V(C8)",
         "V(Z1_BASE_INT)", "V(Z1_EMIT_INT)", "V(D9)", "V(M1_DRAIN_INT)", "V(M1_SOURCE_INT)", "V(D10)",
         "V(M2_GATE_INT)", "V(M2_BODY_INT)", "V(OUT)", "V(X1_INT)", "V(X1_INT_1)"], "2u,0", "0.1u", 3),
    "controlled": (
        [("V", P("V1", ("VALUE", "SIN(0 1 100k)")), ["IN", "0"]),
         R("R0", "IN", "0", "1K"),
         ("IofV", P("G1", ("VALUE", "2m")), ["G1O", "0", "IN", "0"]),
         R("R1", "G1O", "0", "1K"),
         ("IofI", P("F1", ("VALUE", "2")), ["F1O", "0", "IN", "F1I"]),
         R("R2", "F1I", "0", "1K"),
         R("R3", "F1O", "0", "1K"),
         ("VofV", P("E1", ("VALUE", "3")), ["E1O", "0", "IN", "0"]),
         R("R4", "E1O", "0", "1K"),
         ("VofI", P("H1", ("VALUE", "100")), ["H1O", "0", "IN", "H1I"]),
         R("R5", "H1I", "0", "1K"),
         R("R6", "H1O", "0", "1K"),
         ("NFI", P("G2", ("VALUE", "V(IN)*1m")), ["0", "G2O"]),
         R("R7", "G2O", "0", "1K"),
         ("NFV", P("E2", ("VALUE", "V(IN)*V(IN)")), ["E2O", "0"]),
         R("R8", "E2O", "0", "1K"),
         ("GIofV", P("G3", ("VALUE", "IN 0 2m")), ["G3O", "0"]),
         R("R9", "G3O", "0", "1K"),
         ("V", P("VS", ("VALUE", "0")), ["IN", "S"]),
         R("R10", "S", "0", "2K"),
         ("FIofI", P("F2", ("VALUE", "VS 2")), ["F2O", "0"]),
         R("R11", "F2O", "0", "1K"),
         ("EVofV", P("E3", ("VALUE", "POLY(1) IN 0 0.5 2 1")), ["E3O", "0"]),
         R("R12", "E3O", "0", "1K"),
         ("HVofI", P("H2", ("VALUE", "VS 1K")), ["H2O", "0"]),
         R("R13", "H2O", "0", "1K"),
         ("NTVofV", P("E4", ("TABLE", "(-1,-2) (1,2)")), ["E4O", "0", "IN", "0"]),
         R("R14", "E4O", "0", "1K"),
         ("NTIofV", P("G4", ("TABLE", "(-1,-1m) (1,1m)")), ["G4O", "0", "IN", "0"]),
         R("R15", "G4O", "0", "1K"),
         ("NTVofI", P("H4", ("TABLE", "(-1m,-2) (1m,2)")), ["H4O", "0", "IN", "H4I"]),
         R("R16", "H4I", "0", "1K"),
         R("R17", "H4O", "0", "1K"),
         ("NTIofI", P("F4", ("TABLE", "(-1m,-2m) (1m,2m)")), ["F4O", "0", "IN", "F4I"]),
         R("R18", "F4I", "0", "1K"),
         R("R19", "F4O", "0", "1K")],
        ["* The sources are driven by V(IN) and by the current of VS."],
        ["V(G1O)", "V(F1O)", "V(E1O)", "V(H1O)", "V(G2O)", "V(E2O)", "V(G3O)", "V(F2O)", "V(E3O)", "V(H2O)",
         "V(E4O)", "V(G4O)", "V(H4O)", "V(F4O)"], "10u,0", "0.1u", 21),
    "switches": (
        [("V", P("V1", ("VALUE", "PULSE(0 5 1u 1u 1u 4u 10u)")), ["IN", "0"]),
         ("S", P("S1", ("MODEL", "SW")), ["SO", "0", "IN", "0"]),
         R("R1", "IN", "SO", "1K"),
         ("V", P("VW", ("VALUE", "0")), ["IN", "WX"]),
         R("R2", "WX", "0", "1K"),
         ("W", P("W1", ("REF", "VW"), ("MODEL", "WM")), ["WO", "0"]),
         R("R3", "IN", "WO", "1K"),
         ("ANIMATED DPST SWITCH", P("SW1", ("STATE", "Closed"), ("RON", "1"), ("ROFF", "1e9")), ["IN", "A", "IN", "B"]),
         R("R4", "A", "0", "1K"),
         R("R5", "B", "0", "1K"),
         ("ANIMATED RELAY", P("K1", ("LIN", "1m"), ("RIN", "100"), ("ION", "20m"), ("IOFF", "10m"), ("RON", "1"),
                                ("ROFF", "1e9")), ["RO", "0", "IN", "0"]),
         R("R6", "IN", "RO", "1K"),
         ("ANIMATED DC MOTOR", P("MOT1", ("RPSPV", "10"), ("RMOTOR", "10"), ("LMOTOR", "1m")), ["IN", "0", "VEL"]),
         ("ANIMATED TRAFFIC LIGHT", P("TL1", ("TURN-ON VOLTAGES", "2")), ["IN", "A", "B"]),
         ("ANIMATED ANALOG LED", P("LED1", ("COLOR", "Red,1.8,0.02")), ["IN", "LA"]),
         R("R7", "LA", "0", "1K"),
         ("SAMPLE_AND_HOLD", P("SH1", ("INPUT EXPR", "V(IN)"), ("PERIOD", "2u")), ["SH", "0"]),
         R("R8", "SH", "0", "1K"),
         ("V", P("VDD", ("VALUE", "5")), ["VDD", "0"]),
         R("R9", "VDD", "T", "1K"),
         ("Switch", P("SW2", ("VALUE", "T,3u,13u,1,1e9")), ["T", "0", "IN", "0"]),
         ("Inductor", P("LS", ("INDUCTANCE", "1n")), ["IN", "LX"]),
         R("R10", "LX", "0", "1K"),
         R("R11", "VDD", "I", "1K"),
         ("Switch", P("SW3", ("VALUE", "I,2m,1,1,1e9")), ["I", "0", "IN", "LX"]),
         R("R12", "VDD", "V", "1K"),
         ("Switch", P("SW4", ("VALUE", "V,2")), ["V", "0", "IN", "0"]),
         R("R13", "VDD", "SA", "1K"),
         ("ANIMATED SPST SWITCH", P("SW5", ("STATE", "Open"), ("RON", "1"), ("ROFF", "1e9")), ["SA", "0"]),
         ("ANIMATED SPDT SWITCH", P("SW6", ("STATE", "Up"), ("RON", "1"), ("ROFF", "1e9")), ["SA", "SB", "SC"]),
         R("R14", "SB", "0", "1K"),
         R("R15", "SC", "0", "1K"),
         R("R16", "VDD", "P1", "1K"),
         ("Loop Gain Probe", P("PR1"), ["P1", "P2"]),
         R("R17", "P2", "0", "1K"),
         ("ANIMATED METER", P("MT1", ("AMPS OR VOLTS", "Volts")), ["P2", "0"]),
         ("ANIMATED ANALOG BAR", P("BAR1", ("LOW", "0"), ("HIGH", "10")), ["P1", "0"]),
         ("Timer", P("TM1", ("INPUTEXPR", "V(IN)"), ("ELAPSED_SCALE", "1"), ("INCREMENT", "1"), ("INITIAL", "0"),
                     ("MIN", "0"), ("MAX", "10")), ["E1", "C1", "L1", "0"])],
        ["* The switch models.",
         ".MODEL SW VSWITCH (RON=10 ROFF=1MEG VON=3 VOFF=2)",
         ".MODEL WM ISWITCH (RON=10 ROFF=1MEG ION=3m IOFF=2m)"],
        ["V(SO)", "V(WO)", "V(A)", "V(B)", "V(RO)", "V(VEL)", "V(LA)", "V(SH)", "V(T)", "V(I)", "V(V)", "V(IN)"],
        "20u,0", "0.1u", 21),
    "switchi": (
        [("V", P("V1", ("VALUE", "1")), ["IN", "0"]),
         R("R1", "IN", "A", "1K"),
         ("Switch", P("SW1", ("VALUE", "I,1m,2m")), ["A", "0", "IN", "0"])],
        [], ["V(A)"], "1u,0", "0.1u", 2),
    "wiring": (
        [("V", P("V1", ("VALUE", "1")), ["IN", "0"]),
         R("R1", "IN", "X", "1K"),
         ("Jumper", P("J1"), ["X", "Z"]),
         R("R2", "Z", "0", "3K"),
         ("Tie", P("T1"), ["Z"]),
         ("NULL", P("N1"), []),
         ("Blank", P("BL1", ("TEXT", "a note")), [])],
        ["* Wiring parts join nodes and make no device."],
        ["V(X)", "V(Z)"], "1u,0", "0.1u", 2),
    "short": (
        [("V", P("V1", ("VALUE", "1")), ["IN", "0"]),
         ("Short", P("SH1"), ["IN", "X"]),
         R("R1", "X", "0", "1K")],
        [], ["V(X)"], "1u,0", "0.1u", 2),
    "refused": (
        [("V", P("V1", ("VALUE", "1")), ["IN", "0"]),
         R("R1", "IN", "0", "1K"),
         ("Switch", P("SW1", ("VALUE", "V,1,1")), ["A", "0", "IN", "0"]),
         ("NPNT", P("Q1", ("MODEL", "QN")), ["IN", "IN", "0", "TH1"]),
         ("NPN4T", P("Q2", ("MODEL", "QN")), ["IN", "IN", "0", "0", "TH2"]),
         ("PNPT", P("Q3", ("MODEL", "QP")), ["0", "0", "IN", "TH3"]),
         ("PNP4T", P("Q4", ("MODEL", "QP")), ["0", "0", "IN", "0", "TH4"]),
         ("NMOST", P("M1", ("MODEL", "MN")), ["IN", "IN", "0", "0", "TH5"]),
         ("PMOST", P("M2", ("MODEL", "MP")), ["0", "0", "IN", "IN", "TH6"])],
        ["* Models of no thermal level.",
         ".MODEL QN NPN", ".MODEL QP PNP", ".MODEL MN NMOS", ".MODEL MP PMOS"],
        ["V(IN)"], "1u,0", "0.1u", 2),
    "files": (
        [("User source", P("U1", ("FILE", "corners.usr"), ("EXPRESSION", "CORNERS")), ["U", "0"]),
         R("R1", "U", "0", "1K"),
         ("V", P("V1", ("VALUE", "1")), ["IN", "0"]),
         ("Subckt", P("X2", ("NAME", "DIVIDE"), ("FILE", "divide.lib")), ["IN", "DO", "IN", "0"]),
         ("Macro", P("X3", ("FILE", "AMP"), ("Param:GAIN", "2"), ("Param:RIN", "1K")), ["IN", "MO"]),
         ("WAV File Source", P("V2", ("FILE", "tone.wav"), ("CHANNEL", "0"), ("SCALE", "2")), ["W", "0"]),
         R("R3", "W", "0", "1K")],
        ["* The user source's and the WAV source's waveforms, the N-port's data, the subcircuit and",
         "* the macro come from files.", ".LIB divide.lib"],
        ["V(U)", "V(DO)", "V(MO)", "V(W)"], "1m,0", "0.1m", 11),
    # 1 V through 50 ohm into port 1 of the amplifier two-port, port 2 matched by 50 ohm: V(NO) is
    # S21/2 of the source's voltage, V(IN) (1 + S11)/2.
    "nport": (
        [("V", P("V1", ("VALUE", "DC 0 AC 1 PULSE(0 1 0.5u 10n 10n 3u 10u)")), ["VS", "0"]),
         R("R1", "VS", "IN", "50"),
         ("N_PORT", P("X1", ("FILE", "amp.s2p")), ["IN", "0", "NO", "0"]),
         R("R2", "NO", "0", "50")],
        ["* The N-port's data come from a Touchstone file."], ["V(NO)", "V(IN)"], "5u,0", "0.25u", 21,
        ("10Meg,1k", 5, ["MAG(V(NO))", "PH(V(NO))", "MAG(V(IN))", "PH(V(IN))"])),
    # A step into first-order low-passes of 1 us and into z-domain filters of 0.5/(1 − 0.5/Z) at a
    # 1 MHz clock, whose step response climbs by half the rest each clock period towards the DC
    # gain 1 (a current-controlled source reads V(IN)/1k through its input pins).
    "laplace": (
        [("V", P("V1", ("VALUE", "DC 0 AC 1 PULSE(0 1 0.25u 10n 10n 20u 40u)")), ["IN", "0"]),
         ("LFIofV", P("G1", ("LAPLACE", "1m/(1+s*1u)")), ["G1O", "0", "IN", "0"]),
         R("R1", "G1O", "0", "1K"),
         ("LFVofV", P("E1", ("LAPLACE", "1/(1+s*1u)")), ["E1O", "0", "IN", "0"]),
         R("R2", "E1O", "0", "1K"),
         ("ZLFVofV", P("E2", ("ZEXP", "0.5/(1-0.5/Z)"), ("CLOCK FREQUENCY", "1MEG")), ["E2O", "0", "IN", "0"]),
         R("R3", "E2O", "0", "1K"),
         ("LFIofI", P("F1", ("LAPLACE", "1/(1+s*1u)")), ["F1O", "0", "IN", "F1I"]),
         R("R4", "F1I", "0", "1K"),
         R("R5", "F1O", "0", "1K"),
         ("LFVofI", P("H1", ("LAPLACE", "1K/(1+s*1u)")), ["H1O", "0", "IN", "H1I"]),
         R("R6", "H1I", "0", "1K"),
         R("R7", "H1O", "0", "1K"),
         ("ZLFIofV", P("G2", ("ZEXP", "0.5m/(1-0.5/Z)"), ("CLOCK FREQUENCY", "1MEG")), ["G2O", "0", "IN", "0"]),
         R("R8", "G2O", "0", "1K"),
         ("ZLFIofI", P("F2", ("ZEXP", "0.5/(1-0.5/Z)"), ("CLOCK FREQUENCY", "1MEG")), ["F2O", "0", "IN", "F2I"]),
         R("R9", "F2I", "0", "1K"),
         R("R10", "F2O", "0", "1K"),
         ("ZLFVofI", P("H2", ("ZEXP", "500/(1-0.5/Z)"), ("CLOCK FREQUENCY", "1MEG")), ["H2O", "0", "IN", "H2I"]),
         R("R11", "H2I", "0", "1K"),
         R("R12", "H2O", "0", "1K")],
        ["* Transfer functions of V(IN) and of the currents through the input pins."],
        ["V(G1O)", "V(E1O)", "V(E2O)", "V(F1O)", "V(H1O)", "V(G2O)", "V(F2O)", "V(H2O)"], "10u,0", "0.5u", 21,
        ("1Meg,250k", 3, ["MAG(V(%s))" % n for n in ("G1O", "E1O", "E2O", "F1O", "H1O", "G2O", "F2O", "H2O")] +
         ["PH(V(%s))" % n for n in ("G1O", "E1O", "E2O", "F1O", "H1O", "G2O", "F2O", "H2O")])),
    # Tables flat up to 1 GHz (a gain and, where the phase falls to -36 degrees there, a delay of
    # 0.1 ns), falling by half from 1 to 10 GHz: far above the transient's band.
    "freqtable": (
        [("V", P("V1", ("VALUE", "DC 0 AC 1 PULSE(0 1 0.5u 1u 1u 3u 10u)")), ["IN", "0"]),
         ("LTVofV", P("E3", ("FREQ", "(1G,-6,-36) (10G,-12,-36)"), ("KEYWORD", "DB DEG")), ["E3O", "0", "IN", "0"]),
         R("R1", "E3O", "0", "1K"),
         ("LTIofV", P("G3", ("FREQ", "(1G,1m,0) (10G,0.5m,0)"), ("KEYWORD", "MAG")), ["G3O", "0", "IN", "0"]),
         R("R2", "G3O", "0", "1K"),
         ("LTIofI", P("F3", ("FREQ", "(1G,1,-36) (10G,0.5,-36)"), ("KEYWORD", "MAG")), ["F3O", "0", "IN", "F3I"]),
         R("R3", "F3I", "0", "1K"),
         R("R4", "F3O", "0", "1K"),
         ("LTVofI", P("H3", ("FREQ", "(1G,1K,0) (10G,500,0)"), ("KEYWORD", "MAG")), ["H3O", "0", "IN", "H3I"]),
         R("R5", "H3I", "0", "1K"),
         R("R6", "H3O", "0", "1K")],
        ["* Frequency tables of V(IN) and of the currents through the input pins."],
        ["V(E3O)", "V(G3O)", "V(F3O)", "V(H3O)"], "10u,0", "0.5u", 21,
        ("10G,1G", 3, ["MAG(V(%s))" % n for n in ("E3O", "G3O", "F3O", "H3O")] +
         ["PH(V(%s))" % n for n in ("E3O", "G3O", "F3O", "H3O")])),
    "digital": (
        [("STIM", P("U1", ("FORMAT", "1111"), ("COMMAND", "0NS 0000 10NS 1010 20NS 0101"), IO), ["A", "B", "C", "D"]),
         ("BUF", P("U2", ("TIMING MODEL", "DG"), IO), ["A", "Y2"]),
         ("INV", P("U3", ("TIMING MODEL", "DG"), IO), ["A", "Y3"]),
         ("AND", P("U4", ("TIMING MODEL", "DG"), IO), ["A", "B", "Y4"]),
         ("NAND", P("U5", ("TIMING MODEL", "DG"), IO), ["A", "B", "Y5"]),
         ("OR", P("U6", ("TIMING MODEL", "DG"), IO), ["A", "B", "Y6"]),
         ("NOR", P("U7", ("TIMING MODEL", "DG"), IO), ["A", "B", "Y7"]),
         ("XOR", P("U8", ("TIMING MODEL", "DG"), IO), ["A", "B", "Y8"]),
         ("NXOR", P("U9", ("TIMING MODEL", "DG"), IO), ["A", "B", "Y9"]),
         ("AO", P("U10", ("TIMING MODEL", "DG"), IO), ["A", "B", "C", "D", "Y10"]),
         ("OA", P("U11", ("TIMING MODEL", "DG"), IO), ["A", "B", "C", "D", "Y11"]),
         ("AOI", P("U12", ("TIMING MODEL", "DG"), IO), ["A", "B", "C", "D", "Y12"]),
         ("OAI", P("U13", ("TIMING MODEL", "DG"), IO), ["A", "B", "C", "D", "Y13"]),
         ("BUF3", P("U14", ("TIMING MODEL", "DT"), IO), ["A", "B", "Y14"]),
         ("INV3", P("U15", ("TIMING MODEL", "DT"), IO), ["A", "B", "Y15"]),
         ("AND3", P("U16", ("TIMING MODEL", "DT"), IO), ["A", "B", "C", "Y16"]),
         ("NAND3", P("U17", ("TIMING MODEL", "DT"), IO), ["A", "B", "C", "Y17"]),
         ("OR3", P("U18", ("TIMING MODEL", "DT"), IO), ["A", "B", "C", "Y18"]),
         ("NOR3", P("U19", ("TIMING MODEL", "DT"), IO), ["A", "B", "C", "Y19"]),
         ("XOR3", P("U20", ("TIMING MODEL", "DT"), IO), ["A", "B", "C", "Y20"]),
         ("NXOR3", P("U21", ("TIMING MODEL", "DT"), IO), ["A", "B", "C", "Y21"]),
         ("JKFF", P("U22", ("TIMING MODEL", "DE"), IO), ["C", "D", "A", "B", "C", "Q22", "QB22"]),
         ("DFF", P("U23", ("TIMING MODEL", "DE"), IO), ["C", "D", "A", "B", "Q23", "QB23"]),
         ("SRFF", P("U24", ("TIMING MODEL", "DF"), IO), ["C", "D", "A", "B", "C", "Q24", "QB24"]),
         ("DLTCH", P("U25", ("TIMING MODEL", "DF"), IO), ["C", "D", "A", "B", "Q25", "QB25"]),
         ("PULLUP", P("U26", IO), ["Y14"]),
         ("PULLDN", P("U27", IO), ["Y15"]),
         ("DLYLINE", P("U28", ("TIMING MODEL", "DL"), IO), ["A", "Y28"]),
         ("PLAND", P("U29", ("TIMING MODEL", "DP"), ("DATA", "B$11111111$"), IO), ["A", "B", "C", "D", "Y29", "Z29"]),
         ] + PLDS + [
         ("LOGICEXP", P("U30", ("LOGIC", "logic: out = { in1 ^ in2 }"), ("TIMING MODEL", "DG"), IO), ["A", "B", "Y30"]),
         ("PINDLY", P("U31", ("PINDELAY", "PINDLY: OUT = { DELAY(1NS,2NS,3NS) }"), IO), ["A", "Y31"]),
         ("CONSTRAINT", P("U32", ("CONSTRAINT", "WIDTH: NODE = CLOCK MIN_HI = 1NS"), IO), ["A", "B"]),
         ("DIGITAL SWITCH", P("U33", ("STATE", "1"), IO), ["Y33"]),
         ("DIGITAL STATE", P("U34", ("VALUE", "0"), IO), ["Y34"]),
         ("FSTIM", P("U60", ("FILE", "bus_wave.stl"), ("SIGNAMES", "A CLK S1 S0"), IO), ["F0", "F1", "F2", "F3"]),
         ("DIGITAL LED", P("U35", IO), ["Y2"]),
         ("SEVEN SEGMENT", P("U36", IO), ["A", "B", "C", "D", "Y2", "Y3", "Y4"])],
        [".MODEL IO_STD UIO", ".MODEL DG UGATE", ".MODEL DT UTGATE", ".MODEL DE UEFF", ".MODEL DF UGFF",
         ".MODEL DL UDLY", ".MODEL DP UPLD"],
        ["D(Y4)"], "30n,0", "1n", 31),
    "mixed": (
        [("STIM", P("U1", ("FORMAT", "1111"), ("COMMAND", "0NS 0000 10NS 1000 20NS 0000"), IO), ["A", "S1", "S2", "S3"]),
         ("V", P("VIN", ("VALUE", "0.6")), ["IN", "0"]),
         ("V", P("VREF", ("VALUE", "1")), ["REF", "0"]),
         ("ADC", P("U2", ("TIMING MODEL", "DA"), IO),
          ["IN", "REF", "0", "A", "ST", "OV", "B7", "B6", "B5", "B4", "B3", "B2", "B1", "B0"]),
         ("DAC", P("U3", ("TIMING MODEL", "DC"), IO), ["DAO", "REF", "0", "B7", "B6", "B5", "B4", "B3", "B2", "B1", "B0"]),
         R("R1", "DAO", "0", "1K"),
         ("N", P("N1", ("MODEL", "DIN"), IO), ["NA", "0", "REF", "A"]),
         R("R2", "NA", "0", "1K"),
         ("O", P("O1", ("MODEL", "DOUT"), IO), ["IN", "0", "OD"])],
        [".MODEL IO_STD UIO", ".MODEL DA UADC (TPCSTY=5N TPSDTY=10N TPDSTY=5N)", ".MODEL DC UDAC",
         ".MODEL DIN DINPUT (S0NAME=0 S0TSW=10PS S0RLO=10 S0RHI=100MEG S1NAME=1 S1TSW=10PS S1RLO=100MEG S1RHI=10)",
         ".MODEL DOUT DOUTPUT (S0NAME=0 S0VLO=-10 S0VHI=0.5 S1NAME=1 S1VLO=0.5 S1VHI=10)"],
        ["V(DAO)", "V(NA)", "D(OD)"], "30n,0", "1n", 31),
    # A ROM, through a definition whose kind name is empty.
    "rom": (
        [("ROM4X2", P("U1", ("TIMING MODEL", "DR"), ("DATA", "X$0123$"), IO), ["A", "B", "C", "Y1", "Y2"])],
        [".MODEL IO_STD UIO", ".MODEL DR UROM"], ["D(Y1)"], "10n,0", "1n", 11),
    "digital_refused": (
        [("STIM", P("U1", ("FORMAT", "1111"), ("COMMAND", "0NS 0000"), IO), ["A", "B", "C", "D"]),
         ("NBTG", P("U2", ("TIMING MODEL", ""), IO), ["A", "B", "C"]),
         ("PBTG", P("U3", ("TIMING MODEL", ""), IO), ["A", "B", "D"])],
        [".MODEL IO_STD UIO"], ["D(A)"], "10n,0", "1n", 11),
    "arrays": (
        [("STIM", P("U1", ("FORMAT", "1111"), ("COMMAND", "0NS 0000"), IO), ["A", "B", "C", "D"])] + ARRAYS,
        [".MODEL IO_STD UIO", ".MODEL DG UGATE"], ["D(A)"], "10n,0", "1n", 11),
}


def main():
    pins = library_pins(sys.argv[1])
    for name, fixture in FIXTURES.items():
        with open("%s/%s.cir" % (sys.argv[2], name), "wb") as out:
            out.write(build(pins, *fixture).encode())


if __name__ == "__main__":
    main()
