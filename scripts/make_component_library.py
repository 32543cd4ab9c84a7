#!/usr/bin/env python3
"""Writes the draft of the program's component library (data/library/ondrix.cmp).

One definition for every named row of the component-kind table, the names older circuit files
use ("V", "I", "Voltage Source", "Current Source"), and parts named after the models of NOM.LIB
(mask 0x80: the component's name is its model's name). Pin layouts are this program's own, in grid
units from the part's position. The draft's pin names are placeholders: the shipped file is the
draft read and written once by the program's library writer (ComponentLibraryText), which names
every pin by its kind; tests/components/shipped_library_test.cpp checks that the shipped file is
in the writer's form.

Usage: make_component_library.py > draft.cmp
"""

import sys

CRLF = "\r\n"

# (row, kind display name, pin class, fixed pin count or -1)
KINDS = [
    (0, "NULL", 2, 0), (1, "Battery", 8, 2), (2, "Resistor", 8, 2), (3, "Inductor", 8, 2),
    (4, "Capacitor", 8, 2), (5, "Diode", 9, 2), (6, "NPN", 4, 3), (7, "PNP", 4, 3), (8, "PMOS", 5, 4),
    (9, "NMOS", 5, 4), (10, "Transformer", 10, 4), (11, "ISpice", 8, 2), (12, "Switch", 10, 4),
    (13, "Pulse source", 8, 2), (14, "Short", 1, 2), (15, "Tline", 22, 4), (16, "User source", 8, 2),
    (17, "Sine source", 8, 2), (18, "Ground", 1, 1), (19, "Opamp", 7, 5), (20, "Jumper", 1, 2),
    (21, "Isource", 8, 2), (22, "Macro", 12, -1), (23, "Tie", 1, 1), (24, "PJFET", 6, 3),
    (25, "NJFET", 6, 3), (26, "IofV", 10, 4), (27, "IofI", 10, 4), (28, "VofV", 10, 4),
    (29, "VofI", 10, 4), (30, "VSpice", 8, 2), (31, "LFIofV", 10, 4), (32, "LFIofI", 10, 4),
    (33, "LFVofV", 10, 4), (34, "LFVofI", 10, 4), (35, "NFI", 8, 2), (36, "NPN4", 11, 4),
    (37, "NFV", 8, 2), (38, "PNP4", 11, 4), (39, "NTIofV", 10, 4), (40, "NTIofI", 10, 4),
    (41, "NTVofV", 10, 4), (42, "NTVofI", 10, 4), (43, "LTIofV", 10, 4), (44, "LTIofI", 10, 4),
    (45, "LTVofV", 10, 4), (46, "LTVofI", 10, 4), (47, "Blank", 2, 0), (48, "GaAsFET", 6, 3),
    (49, "Subckt", 12, -1), (50, "GIofV", 8, 2), (51, "FIofI", 8, 2), (52, "EVofV", 8, 2),
    (53, "HVofI", 8, 2), (54, "N", 20, 4), (55, "O", 19, 3), (56, "ADC", 17, -1), (57, "DAC", 18, -1),
    (58, "BUF", 3, 2), (59, "INV", 3, 2), (60, "AND", 3, -1), (61, "NAND", 3, -1), (62, "OR", 3, -1),
    (63, "NOR", 3, -1), (64, "XOR", 3, 3), (65, "NXOR", 3, 3),
    (66, "BUFA", 58, 0), (67, "INVA", 59, 0), (68, "ANDA", 60, 0), (69, "NANDA", 61, 0),
    (70, "ORA", 62, 0), (71, "NORA", 63, 0), (72, "XORA", 64, 0), (73, "NXORA", 65, 0),
    (74, "AO", 3, -1), (75, "OA", 3, -1), (76, "AOI", 3, -1), (77, "OAI", 3, -1), (78, "BUF3", 3, 3),
    (79, "INV3", 3, 3), (80, "AND3", 3, -1), (81, "NAND3", 3, -1), (82, "OR3", 3, -1),
    (83, "NOR3", 3, -1), (84, "XOR3", 3, 4), (85, "NXOR3", 3, 4),
    (86, "BUF3A", 78, 0), (87, "INV3A", 79, 0), (88, "AND3A", 80, 0), (89, "NAND3A", 81, 0),
    (90, "OR3A", 82, 0), (91, "NOR3A", 83, 0), (92, "XOR3A", 84, 0), (93, "NXOR3A", 85, 0),
    (94, "JKFF", 13, 7), (95, "DFF", 14, 6), (96, "SRFF", 15, 7), (97, "DLTCH", 16, 6),
    (98, "PULLUP", 24, 1), (99, "PULLDN", 24, 1), (100, "DLYLINE", 3, 2),
    (101, "PLAND", 3, -1), (102, "PLOR", 3, -1), (103, "PLXOR", 3, -1), (104, "PLNAND", 3, -1),
    (105, "PLNOR", 3, -1), (106, "PLNXOR", 3, -1), (107, "PLANDC", 3, -1), (108, "PLORC", 3, -1),
    (109, "PLXORC", 3, -1), (110, "PLNANDC", 3, -1), (111, "PLNORC", 3, -1), (112, "PLNXORC", 3, -1),
    (115, "S", 21, 4), (116, "W", 23, 2), (117, "STIM", 3, -1), (118, "NBTG", 26, 3),
    (119, "PBTG", 26, 3), (120, "LOGICEXP", 12, -1), (121, "PINDLY", 12, -1),
    (122, "CONSTRAINT", 12, -1), (123, "K", 0, 0), (124, "FSTIM", 3, -1), (125, "DIGITAL LED", 3, 1),
    (127, "SEVEN SEGMENT", 25, 7), (128, "DIGITAL SWITCH", 3, 1), (129, "ANALOG STATE", 3, 1),
    (130, "DIGITAL STATE", 3, 1), (131, "ZLFIofV", 10, 4), (132, "ZLFIofI", 10, 4),
    (133, "ZLFVofV", 10, 4), (134, "ZLFVofI", 10, 4), (135, "SAMPLE_AND_HOLD", 8, 2),
    (136, "N_PORT", 30, -1), (137, "ANIMATED SPST SWITCH", 25, 2), (138, "ANIMATED SPDT SWITCH", 25, 3),
    (139, "ANIMATED DPST SWITCH", 25, 4), (140, "ANIMATED TRAFFIC LIGHT", 27, 3),
    (141, "ANIMATED ANALOG LED", 9, 2), (142, "ANIMATED METER", 8, 2), (143, "ANIMATED ANALOG BAR", 8, 2),
    (144, "ANIMATED RELAY", 10, 4), (145, "ANIMATED DC MOTOR", 28, 3), (146, "Timer", 29, 4),
    (147, "IGBT", 31, 3), (148, "NPNT", 32, 4), (149, "NPN4T", 33, 5), (150, "PNPT", 32, 4),
    (151, "PNP4T", 33, 5), (152, "NMOST", 34, 5), (153, "PMOST", 34, 5), (154, "WAV File Source", 8, 2),
    (155, "Loop Gain Probe", 8, 2),
]
KIND = {row: (name, pin_class, pins) for row, name, pin_class, pins in KINDS}
BY_NAME = {name: row for row, name, _, _ in KINDS}

# DATA1, DATA2 of the kinds whose pin count the definition decides, and the pins they then have.
DATA = {
    56: (8, 0, 14), 57: (8, 0, 11), 60: (2, 0, 3), 61: (2, 0, 3), 62: (2, 0, 3), 63: (2, 0, 3),
    74: (4, 2, 5), 75: (4, 2, 5), 76: (4, 2, 5), 77: (4, 2, 5), 80: (2, 0, 4), 81: (2, 0, 4),
    82: (2, 0, 4), 83: (2, 0, 4), 117: (1, 4, 4), 124: (0, 4, 4), 136: (2, 0, 4),
}
for row in range(101, 113):
    DATA[row] = (4, 2, 6)

# Own pin names: (name, class letter).
OWN_PINS = {
    22: [("IN", "a"), ("OUT", "a")],
    49: [("IN", "a"), ("OUT", "a"), ("VCC", "a"), ("VEE", "a")],
    120: [("IN1", "i"), ("IN2", "i"), ("OUT", "o")],
    121: [("IN", "i"), ("OUT", "o")],
    122: [("CLOCK", "i"), ("DATA", "i")],
}
OWN_DATA = {120: (2, 1), 121: (1, 1), 122: (2, 0)}

SOURCES = {1, 11, 13, 16, 17, 21, 30, 35, 37, 50, 51, 52, 53, 135, 154}


def pin_layout(row, count):
    """Grid positions of the pins of a part of that kind."""
    _, pin_class, _ = KIND[row]
    if count == 0:
        return []
    if pin_class == 8 and row in SOURCES:
        return [(0, 0), (0, 6)]
    if row == 14:
        return [(0, 0), (4, 0)]   # a Short spans four grid units, as circuits of release IV draw it
    if count == 2 and pin_class in (1, 8, 9, 23, 25):
        return [(0, 0), (6, 0)]
    if count == 1:
        return [(0, 0)]
    if pin_class in (4, 6, 31):
        return [(3, -3), (0, 0), (3, 3)]
    if pin_class in (5, 11):
        return [(3, -3), (0, 0), (3, 3), (5, 0)]
    if pin_class == 32:
        return [(3, -3), (0, 0), (3, 3), (-2, -3)]
    if pin_class in (33, 34):
        return [(3, -3), (0, 0), (3, 3), (5, 0), (-2, -3)]
    if pin_class == 7:
        return [(0, 2), (0, -2), (4, 4), (8, 0), (4, -4)]
    if pin_class in (10, 21):
        return [(6, 0), (6, 4), (0, 0), (0, 4)]
    if pin_class == 22:
        return [(0, 0), (0, 4), (8, 0), (8, 4)]
    if pin_class == 25 and count == 3:
        return [(0, 0), (6, -2), (6, 2)]
    if pin_class == 25 and count == 4:
        return [(0, 0), (6, 0), (0, 4), (6, 4)]
    if pin_class == 28:
        return [(0, 0), (0, 6), (4, 3)]
    return [(0, 2 * i) for i in range(count)]


def compdef(name, row, mask=0x1800, memo="", pins_override=None, shape=None, link=""):
    kind_name, pin_class, fixed = KIND[row]
    data1 = data2 = 0
    own = None
    if row in OWN_PINS:
        own = OWN_PINS[row]
        data1, data2 = OWN_DATA.get(row, (0, 0))
        count = len(own)
    elif fixed == -1:
        data1, data2, count = DATA[row]
    else:
        count = fixed
    layout = pins_override or pin_layout(row, count)
    lines = ["[compdef]", "Name=" + name, "Definition=" + kind_name, "Shape=" + (shape or kind_name),
             "Mask=%d" % mask]
    if data1:
        lines.append("Data1=%d" % data1)
    if data2:
        lines.append("Data2=%d" % data2)
    if memo:
        lines.append("memo=" + memo)
    if link:
        lines.append("Link=" + link)
    lines.append("Label Offset=0,0,0,0")
    lines.append("PinCnt=%d" % count)
    for i, (x, y) in enumerate(layout):
        if own:
            pin_name, letter = own[i]
            lines.append('Pin="%s",%s,%d,%d' % (pin_name, letter, x, y))
        else:
            lines.append('Pin="P%d",%d,%d' % (i + 1, x, y))
    return lines


GROUPS = [
    ("Analog Primitives", [
        ("Passive Components", ["Resistor", "Capacitor", "Inductor", "Transformer", "K", "Tline", "Battery"]),
        ("Active Devices", ["Diode", "NPN", "PNP", "NPN4", "PNP4", "NMOS", "PMOS", "NJFET", "PJFET", "GaAsFET",
                            "IGBT", "NPNT", "NPN4T", "PNPT", "PNP4T", "NMOST", "PMOST", "Opamp"]),
        ("Waveform Sources", ["VSpice", "ISpice", "Pulse source", "Sine source", "User source", "Isource",
                              "WAV File Source", "ANALOG STATE"]),
        ("Dependent Sources", ["IofV", "IofI", "VofV", "VofI", "GIofV", "FIofI", "EVofV", "HVofI", "NFI", "NFV",
                               "LFIofV", "LFIofI", "LFVofV", "LFVofI", "ZLFIofV", "ZLFIofI", "ZLFVofV", "ZLFVofI",
                               "NTIofV", "NTIofI", "NTVofV", "NTVofI", "LTIofV", "LTIofI", "LTVofV", "LTVofI"]),
        ("Switches", ["Switch", "S", "W"]),
        ("Macros and Subcircuits", ["Macro", "Subckt", "N_PORT", "SAMPLE_AND_HOLD", "Timer"]),
        ("Connectors", ["Ground", "Short", "Jumper", "Tie", "NULL", "Blank"]),
    ]),
    ("Digital Primitives", [
        ("Gates", ["BUF", "INV", "AND", "NAND", "OR", "NOR", "XOR", "NXOR", "AO", "OA", "AOI", "OAI"]),
        ("Gate Arrays", ["BUFA", "INVA", "ANDA", "NANDA", "ORA", "NORA", "XORA", "NXORA",
                         "BUF3A", "INV3A", "AND3A", "NAND3A", "OR3A", "NOR3A", "XOR3A", "NXOR3A"]),
        ("Tri-State Gates", ["BUF3", "INV3", "AND3", "NAND3", "OR3", "NOR3", "XOR3", "NXOR3"]),
        ("Flip-Flops and Latches", ["JKFF", "DFF", "SRFF", "DLTCH"]),
        ("Programmable Logic", ["PLAND", "PLOR", "PLXOR", "PLNAND", "PLNOR", "PLNXOR",
                                "PLANDC", "PLORC", "PLXORC", "PLNANDC", "PLNORC", "PLNXORC"]),
        ("Interfaces and Converters", ["N", "O", "ADC", "DAC"]),
        ("Other Digital Parts", ["PULLUP", "PULLDN", "DLYLINE", "STIM", "FSTIM", "NBTG", "PBTG",
                                 "LOGICEXP", "PINDLY", "CONSTRAINT", "DIGITAL STATE"]),
    ]),
    ("Animation", [
        (None, ["ANIMATED SPST SWITCH", "ANIMATED SPDT SWITCH", "ANIMATED DPST SWITCH", "ANIMATED TRAFFIC LIGHT",
                "ANIMATED ANALOG LED", "ANIMATED METER", "ANIMATED ANALOG BAR", "ANIMATED RELAY",
                "ANIMATED DC MOTOR", "DIGITAL LED", "SEVEN SEGMENT", "DIGITAL SWITCH", "Loop Gain Probe"]),
    ]),
]

# Parts named after the models of NOM.LIB: (name, kind, memo).
MODEL_PARTS = [
    ("DGENERIC", "Diode", "small-signal silicon diode"),
    ("DRECT", "Diode", "rectifier diode"),
    ("DZ5V1", "Diode", "5.1 V reference diode"),
    ("DSCHOTTKY", "Diode", "Schottky diode"),
    ("QNPN", "NPN", "small-signal NPN transistor"),
    ("QPNP", "PNP", "small-signal PNP transistor"),
    ("QNSWITCH", "NPN", "switching NPN transistor"),
    ("QNPOWER", "NPN", "power NPN transistor"),
    ("QPLATERAL", "PNP4", "lateral PNP transistor"),
    ("JNGENERIC", "NJFET", "N-channel junction FET"),
    ("JPGENERIC", "PJFET", "P-channel junction FET"),
    ("MNMOS", "NMOS", "N-channel MOSFET"),
    ("MPMOS", "PMOS", "P-channel MOSFET"),
    ("NMOS1GEN", "NMOS", "N-channel MOSFET, level 1"),
    ("PMOS1GEN", "PMOS", "P-channel MOSFET, level 1"),
    ("NMOS3GEN", "NMOS", "N-channel MOSFET, level 3"),
    ("PMOS3GEN", "PMOS", "P-channel MOSFET, level 3"),
    ("OPGENERIC", "Opamp", "general-purpose op-amp"),
]

# Definition names that differ from their kind's name.
NAMES = {"VSpice": ["V", "Voltage Source"], "ISpice": ["I", "Current Source"]}
# What the parts of a kind display (mask): the PART attribute and the value, and for kinds that
# need a model the model.
MODEL_KINDS = {"Diode", "NPN", "PNP", "NPN4", "PNP4", "NMOS", "PMOS", "NJFET", "PJFET", "GaAsFET", "IGBT",
               "NPNT", "NPN4T", "PNPT", "PNP4T", "NMOST", "PMOST", "Opamp", "S", "W"}


# The component palettes (the mask's low four bits) of the parts a new user reaches for first:
# 1 "Analog", 2 "Analog Models" (the parts named after NOM.LIB's models), 3 "Digital". The library
# has no digital ICs, so palette 4 "Digital ICs" and the user's palettes 5-9 stay empty.
PALETTES = {
    1: ["Resistor", "Capacitor", "Inductor", "Transformer", "K", "Tline", "Battery", "Diode", "NPN", "PNP",
        "NMOS", "PMOS", "NJFET", "PJFET", "Opamp", "V", "I", "Pulse source", "Sine source", "User source",
        "Isource", "IofV", "IofI", "VofV", "VofI", "Switch", "Ground"],
    2: [name for name, _, _ in MODEL_PARTS],
    3: ["BUF", "INV", "AND", "NAND", "OR", "NOR", "XOR", "NXOR", "JKFF", "DFF", "SRFF", "DLTCH", "ADC", "DAC",
        "PULLUP", "PULLDN", "STIM", "FSTIM", "LOGICEXP"],
}
PALETTE_OF = {name: number for number, names in PALETTES.items() for name in names}


def mask_of(kind):
    return 0x1800 | (0x40 if kind in MODEL_KINDS else 0)


def palette_of(name):
    return PALETTE_OF.get(name, 0)


def main():
    sections = []
    count = 0

    def add(lines):
        nonlocal count
        sections.append(lines)
        count += 1

    for top, subgroups in GROUPS:
        sections.append(["[group]", 'Name="%s"' % top])
        for sub, kinds in subgroups:
            if sub:
                sections.append(["[group]", 'Name="%s"' % sub])
            for kind in kinds:
                for name in NAMES.get(kind, [kind]):
                    add(compdef(name, BY_NAME[kind], mask_of(kind) | palette_of(name)))
            if sub:
                sections.append(["[group]", 'End="%s"' % sub])
        sections.append(["[group]", 'End="%s"' % top])
    sections.append(["[group]", 'Name="Models"'])
    for name, kind, memo in MODEL_PARTS:
        add(compdef(name, BY_NAME[kind], mask_of(kind) | 0x80 | palette_of(name), memo=memo,
                    link="NOM.LIB"))
    sections.append(["[group]", 'End="Models"'])
    out = ["[Main]", "FileType=CMP", "Version=10.00", "Program=Ondrix", "Count=%d" % count]
    text = CRLF.join(out) + CRLF
    for lines in sections:
        text += CRLF + CRLF.join(lines) + CRLF
    sys.stdout.buffer.write(text.encode("ascii"))


if __name__ == "__main__":
    main()
