"""Writes the schematic fixtures of tests/app/digsch_batch_test.cpp.

Every part is placed in a cell of its own, with no wires: each pin gets a node-name grid text (or a
Ground part), and texts of equal name join their nets. Pin offsets are those of the shipped library
(data/library/ondrix.cmp). Usage: make_fixtures.py <folder>
"""
import sys
CRLF = "\r\n"
# pin offsets in grid units, as in data/library/ondrix.cmp
COLUMN = lambda n: [(0, 2 * k) for k in range(n)]
PINS = {
    "Resistor": [(0, 0), (6, 0)], "V": [(0, 0), (0, 6)], "N": COLUMN(4), "ADC": COLUMN(14), "Capacitor": [(0, 0), (6, 0)], "Ground": [(0, 0)],
    "STIM": COLUMN(4), "INV": COLUMN(2), "BUF": COLUMN(2), "DFF": COLUMN(6), "AND": COLUMN(3),
    "LOGICEXP": COLUMN(3), "BACKWARD LOGICEXP": COLUMN(2), "BUFA": [], "NBTG": COLUMN(3), "DIGITAL STATE": COLUMN(1), "DIGITAL SWITCH": COLUMN(1),
}


def build(parts, analysis, text_area):
    comps = []
    texts = []
    for slot, (name, attrs, nodes) in enumerate(parts):
        px = 40 + (slot % 6) * 160
        py = 80 + (slot // 6) * 160
        comps.append(["[Comp]", "Name=" + name, "Px=%d,%d" % (px, py)])
        for k, v in attrs:
            comps.append(["[Attr]", "ON=16,-12," + k, "V=" + v, "Style=8192"])
        for (dx, dy), node in zip(PINS[name], nodes):
            x = px + dx * 8
            y = py + dy * 8
            if node == "0":
                comps.append(["[Comp]", "Name=Ground", "Px=%d,%d" % (x, y)])
            else:
                texts.append(["[Grid Text]", 'Text="%s"' % node, "Px=%d,%d" % (x, y), "GridSnap=True"])
    ncomp = sum(1 for s in comps if s[0] == "[Comp]")
    head = ["[Main]", "FileType=CIR", "Version=11.01", "Program=Ondrix", "Component Version=11.00",
            "Shape Version=11.00", "Screen=1920,1080", "ONDXVersion=11.0.3.3", "NLCnt=%d" % ncomp,
            "TXCnt=%d" % len(texts)]
    secs = [head] + comps + texts
    secs += [["[Section]", "Index=0", 'Name="Main"', "Type=Main", "Enable=True", "CurrentPage 0=0",
              "CurrentPage 1=0", "CurrentPage 2=0", "CurrentPage 3=0"],
             ["[Page]", "Index=0", "Section=0", "Print=True", "Enable=True", "Name=Main"],
             ["[Page]", "Index=1", "Section=0", "Type=Text", "Print=True", "Enable=True", "Name=Text"],
             ["[Text Area]", "Section=0", "Page=1"] + ["Text=" + t for t in text_area]]
    secs += analysis
    return CRLF.join(CRLF.join(s) + CRLF for s in secs)


def limits(trange, tstep, npts, exprs):
    s = [["[Transient]", "OperPoint=True"],
         ["[Limits]", "Analysis=Transient", "TRange=%s" % trange, "TStep=%s" % tstep, "NPts=%d" % npts, "Temp=27"]]
    for e in exprs:
        s.append(["[WaveForm]", "Analysis=Transient", "XExp=T", "YExp=" + e, "Options=OUTPUT"])
    return s


P = lambda v: [("PART", v)]
IO = [("I/O MODEL", "IO_STD")]
MODELS = [".MODEL IO_STD UIO", ".MODEL D_INV UGATE (TPLHTY=2NS TPHLTY=3NS)",
          ".MODEL D_FF UEFF (TPCLKQLHTY=4NS TPCLKQHLTY=5NS)"]
COMMAND = "0NS 0000 40NS 1000 60NS 0100 80NS 1100 100NS 0000 120NS 1000"
chain = [
    ("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", COMMAND)] + IO, ["CLK", "A", "S2", "S3"]),
    ("INV", P("U2") + [("TIMING MODEL", "D_INV")] + IO, ["A", "AB"]),
    ("DFF", P("U3") + [("TIMING MODEL", "D_FF")] + IO, ["$D_HI", "$D_HI", "CLK", "AB", "Q", "QB"]),
]
folder = sys.argv[1]
out = lambda name, text: open(folder + "/" + name, "wb").write(text.encode())
out("chain.cir", build(chain, limits("140n,0", "1n", 141, ["D(CLK)", "D(A)", "D(AB)", "D(Q)", "D(QB)"]), MODELS))

# A LOGICEXP over its definition's pin names (in lower case, as a user may type them).
logic = [
    ("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", "0ns 0000 10ns 0100 20ns 1100 30ns 1000 40ns 0000")] + IO,
     ["A", "B", "S2", "S3"]),
    ("LOGICEXP", P("U2") + [("LOGIC", "logic: out = { in1 ^ in2 }"), ("TIMING MODEL", "D_INV")] + IO, ["A", "B", "Y"]),
]
out("logic.cir", build(logic, limits("50n,0", "1n", 51, ["D(A)", "D(B)", "D(Y)"]), MODELS))

# A drawn 8-bit ADC of a ramp: its first three pins are analog, the others digital.
BITS = ["B%d" % k for k in range(7, -1, -1)]
adc = [
    ("V", P("VIN") + [("VALUE", "PWL(0 0 1U 1)")], ["IN", "0"]),
    ("V", P("VREF") + [("VALUE", "1")], ["REF", "0"]),
    ("STIM", P("U0") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000 REPEAT FOREVER +50NS 1000 +50NS 0000 ENDREPEAT")] + IO,
     ["CNV", "S1", "S2", "S3"]),
    ("ADC", P("U1") + [("TIMING MODEL", "ADCTIME")] + IO, ["IN", "REF", "0", "CNV", "STAT", "OVR"] + BITS),
]
out("adc.cir", build(adc, limits("1u,0", "1n", 1001, ["D(STAT)", "D(OVR)"] + ["D(%s)" % b for b in BITS]),
                     [".MODEL ADCTIME UADC(TPCSTY=5N TPSDTY=10N TPDSTY=5N)", ".MODEL IO_STD UIO"]))

# A digital switch drives its STATE and a digital state its VALUE from the start.
switch = [
    ("DIGITAL SWITCH", P("U1") + [("STATE", "1")] + IO, ["A"]),
    ("DIGITAL STATE", P("U3") + [("VALUE", "0")] + IO, ["B"]),
    ("INV", P("U2") + [("TIMING MODEL", "D_INV")] + IO, ["A", "Y"]),
]
out("switch.cir", build(switch, limits("10n,0", "1n", 11, ["D(A)", "D(B)", "D(Y)"]), MODELS))

# A buffer into an RC through a drawn D/A interface (an N part between the 5 V supply and ground).
INTERFACE_MODELS = [
    ".MODEL DIN DINPUT (S0NAME=0 S0TSW=10PS S0RLO=10 S0RHI=100MEG S1NAME=1 S1TSW=10PS S1RLO=100MEG S1RHI=10",
    "+ S2NAME=X S2TSW=10PS S2RLO=200 S2RHI=200 S3NAME=Z S3TSW=10PS S3RLO=100MEG S3RHI=100MEG)",
    ".MODEL IO_STD UIO", ".MODEL D0 UGATE",
]
clock = "0NS 0000 REPEAT FOREVER +50NS 1000 +50NS 0000 ENDREPEAT"
rc = [
    ("V", P("V1") + [("VALUE", "5")], ["VH", "0"]),
    ("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", clock)] + IO, ["CLK", "S1", "S2", "S3"]),
    ("BUF", P("U2") + [("TIMING MODEL", "D0")] + IO, ["CLK", "D"]),
    ("N", P("N1") + [("MODEL", "DIN")] + IO, ["DA", "0", "VH", "D"]),
    ("Resistor", P("R1") + [("RESISTANCE", "1K")], ["DA", "OUT"]),
    ("Capacitor", P("C1") + [("CAPACITANCE", "10P")], ["OUT", "0"]),
]
out("rc.cir", build(rc, limits("300n,0", "0.2n", 301, ["V(OUT)", "D(CLK)"]), INTERFACE_MODELS))

# A buffer straight into an RC: the generation puts the D/A interface that the UIO model names
# (DTOA of digif.lib) and the digital supply DIGIFPWR at the mixed node.
AUTO_MODELS = ['.LIB "digif.lib"'] + INTERFACE_MODELS[:2] + [
    ".MODEL DOUT DOUTPUT (S0NAME=0 S0VLO=-10 S0VHI=1.5 S1NAME=1 S1VLO=1.5 S1VHI=10)",
    ".MODEL IO_STD UIO (ATOD1=ATOD DTOA1=DTOA ATOD2=ATOD DTOA2=DTOA ATOD3=ATOD DTOA3=DTOA ATOD4=ATOD DTOA4=DTOA)",
    ".MODEL D0 UGATE"]
auto = [
    ("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", clock)] + IO, ["CLK", "S1", "S2", "S3"]),
    ("BUF", P("U2") + [("TIMING MODEL", "D0")] + IO, ["CLK", "D"]),
    ("Resistor", P("R1") + [("RESISTANCE", "1K")], ["D", "OUT"]),
    ("Capacitor", P("C1") + [("CAPACITANCE", "10P")], ["OUT", "0"]),
]
out("auto.cir", build(auto, limits("300n,0", "0.2n", 301, ["V(OUT)", "D(CLK)"]), AUTO_MODELS))

# Attributes from .DEFINE symbols: the STIM's COMMAND times, the inverter's TIMING MODEL and the
# buffer's MNTYMXDLY (3: the maximum delays of D_SEL).
DEFINE_MODELS = MODELS + [".MODEL D_SEL UGATE (TPLHMN=1NS TPLHTY=2NS TPLHMX=5NS TPHLMN=1NS TPHLTY=3NS TPHLMX=7NS)",
                          ".DEFINE TA 40NS", ".DEFINE TB 80NS", ".DEFINE TMOD D_INV", ".DEFINE SEL 3"]
defines = [
    ("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000 TA 1000 TB 0000")] + IO, ["A", "S1", "S2", "S3"]),
    ("INV", P("U2") + [("TIMING MODEL", "TMOD")] + IO, ["A", "AB"]),
    ("BUF", P("U3") + [("TIMING MODEL", "D_SEL"), ("MNTYMXDLY", "SEL")] + IO, ["A", "Y"]),
]
out("defines.cir", build(defines, limits("120n,0", "1n", 121, ["D(A)", "D(AB)", "D(Y)"]), DEFINE_MODELS))

# The failure paths: a transfer gate (no evaluator yet), a timing model that is not defined, a
# LOGICEXP whose LOGIC text names a signal it does not have.
refused = {
    "nbtg.cir": [("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000")] + IO, ["G", "C1", "C2", "S3"]),
                 ("NBTG", P("U2") + [("TIMING MODEL", "")] + IO, ["G", "C1", "C2"])],
    "nomodel.cir": [("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000")] + IO, ["A", "S1", "S2", "S3"]),
                    ("INV", P("U2") + [("TIMING MODEL", "D_MISSING")] + IO, ["A", "Y"])],
    "badlogic.cir": [("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000")] + IO, ["A", "B", "S2", "S3"]),
                     ("LOGICEXP", P("U2") + [("LOGIC", "LOGIC: OUT = { IN1 & NOSUCH }"), ("TIMING MODEL", "D_INV")] + IO,
                      ["A", "B", "Y"])],
}
# A gate array (its definition has no pins) and a LOGICEXP whose carried definition puts its output
# before its input.
refused["array.cir"] = [("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000")] + IO, ["A", "S1", "S2", "S3"]),
                        ("BUFA", P("U2") + [("TIMING MODEL", "D_INV")] + IO, [])]
refused["pinorder.cir"] = [("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000")] + IO, ["A", "S1", "S2", "S3"]),
                           ("BACKWARD LOGICEXP", P("U2") + [("LOGIC", "LOGIC: OUT = { ~IN1 }")] + IO, ["Y", "A"])]
BACKWARD = CRLF.join(["[CompDef]", "Name=BACKWARD LOGICEXP", "Definition=LOGICEXP", "Shape=LOGICEXP", "Mask=6144",
                      "Data1=1", "Data2=1", "Label Offset=0,0,0,0", "PinCnt=2", 'Pin="OUT",o,0,0', 'Pin="IN1",i,0,2']) + CRLF + CRLF
# Symbols that no .DEFINE gives: a delay selector and a stimulus time.
refused["undefined.cir"] = [("STIM", P("U1") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000")] + IO, ["A", "S1", "S2", "S3"]),
                            ("BUF", P("U2") + [("TIMING MODEL", "D_INV"), ("MNTYMXDLY", "NOSEL")] + IO, ["A", "Y"])]
refused["undefstim.cir"] = [("STIM", P("U2") + [("FORMAT", "1111"), ("COMMAND", "0NS 0000 TNONE 1000")] + IO,
                             ["A", "S1", "S2", "S3"])]
for name, parts in refused.items():
    text = build(parts, limits("10n,0", "1n", 11, ["D(A)"]), MODELS)
    if name == "pinorder.cir":
        text = text.replace("[Comp]", BACKWARD + "[Comp]", 1)
    out(name, text)
