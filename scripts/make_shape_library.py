#!/usr/bin/env python3
"""Draws the program's shape library (data/library/standard.shp) and title-block library
(data/library/standard.tbk): a shape for every component definition of data/library/ondrix.cmp,
drawn after the common symbol conventions so that each pin of a definition lies on the end of one
of its shape's lines (pins are in grid units of 8 pixels from the component's position).

The files are written in the form the program writes them (Version 11.00, CR LF line ends), so a
library read and written back by the program is byte for byte the same.

Usage: make_shape_library.py [--check] [--out DIR]
  --check  compares the committed files with what the script draws; exit status 1 when they differ.
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = os.path.join(HERE, "..", "data", "library")
G = 8  # the grid


class Shape:
    def __init__(self, name):
        self.name = name
        self.lines = ["Name=" + name]

    def _attrs(self, fill=None, border=None, ends=None, begin=None, weight=None):
        if border is not None:
            self.lines.append("BColor=" + border)
        if fill is not None:
            self.lines.append("FColor=" + fill)
        if weight is not None:
            self.lines.append("Weight=%d" % weight)
        if ends is not None:
            self.lines.append("EndPoint=" + ends)
        if begin is not None:
            self.lines.append("BeginPoint=" + begin)
        return self

    def line(self, x1, y1, x2, y2, **kw):
        self.lines.append("Line=%d,%d,%d,%d" % (x1, y1, x2, y2))
        return self._attrs(**kw)

    def path(self, *points, **kw):
        for (a, b), (c, d) in zip(points, points[1:]):
            self.line(a, b, c, d, **kw)
        return self

    def rect(self, x1, y1, x2, y2, fill="None", **kw):
        self.lines.append("Rectangle=%d,%d,%d,%d" % (x1, y1, x2, y2))
        return self._attrs(fill=fill, **kw)

    def ellipse(self, x1, y1, x2, y2, fill="None", **kw):
        self.lines.append("Ellipse=%d,%d,%d,%d" % (x1, y1, x2, y2))
        return self._attrs(fill=fill, **kw)

    def diamond(self, x1, y1, x2, y2, fill="None"):
        self.lines.append("Diamond=%d,%d,%d,%d" % (x1, y1, x2, y2))
        return self._attrs(fill=fill)

    def arc(self, x1, y1, x2, y2, sx, sy, ex, ey):
        self.lines.append("Arc=%d,%d,%d,%d , %d,%d,%d,%d" % (x1, y1, x2, y2, sx, sy, ex, ey))
        return self

    def poly(self, points, closed, fill="None"):
        self.lines.append("%s=%d" % ("PolyClosed" if closed else "PolyOpen", len(points)))
        for x, y in points:
            self.lines.append("PolyLine=%d,%d" % (x, y))
        if closed and fill is not None:
            self.lines.append("FColor=" + fill)
        return self

    def text(self, x, y, text, width=None, size=-10, style=0):
        width = width if width is not None else 7 * len(text) + 2
        self.lines.append('Text="%s"' % text)
        self.lines.append('TextInfo=%d,%d,%d,%d,%d,%d,"Arial"' % (x, y, x + width, y + 13, size, style))
        return self

    def obj(self, type_name, x1, y1, x2, y2, fill=None, border=None):
        self.lines.append("%s=%d,%d,%d,%d" % (type_name, x1, y1, x2, y2))
        return self._attrs(fill=fill, border=border)

    def root(self, name, x, y, orientation):
        self.lines.append('Root="%s",%d,%d,%d' % (name, x, y, orientation))
        return self

    def body(self):
        return "".join(line + "\r\n" for line in self.lines)


# ---- the symbols ----

def resistor(s):
    s.line(0, 0, 8, 0).line(40, 0, 48, 0)
    s.poly([(8, 0), (10, -6), (14, 6), (18, -6), (22, 6), (26, -6), (30, 6), (34, -6), (38, 6), (40, 0)], False)


def capacitor(s):
    s.line(0, 0, 20, 0).line(28, 0, 48, 0).line(20, -10, 20, 10).line(28, -10, 28, 10)


def inductor(s):
    s.line(0, 0, 8, 0).line(40, 0, 48, 0)
    for i in range(4):
        x = 8 + 8 * i
        s.arc(x, -4, x + 8, 4, x + 8, 0, x, 0)


def coil_vertical(s, x, y1, bump_right):
    # Four bumps from y1 down, 8 each.
    for i in range(4):
        y = y1 + 8 * i
        if bump_right:
            s.arc(x - 4, y, x + 4, y + 8, x, y, x, y + 8)
        else:
            s.arc(x - 4, y, x + 4, y + 8, x, y + 8, x, y)


def transformer(s):
    s.line(0, 0, 16, 0).line(0, 32, 16, 32).line(32, 0, 48, 0).line(32, 32, 48, 32)
    coil_vertical(s, 16, 0, False)
    coil_vertical(s, 32, 0, True)
    s.line(22, -2, 22, 34).line(26, -2, 26, 34)


def coupling(s):
    s.line(-6, -8, -6, 8).line(-2, -8, -2, 8).text(2, -7, "K", 10)


def tline(s):
    s.line(0, 0, 12, 0).line(0, 32, 12, 32).line(52, 0, 64, 0).line(52, 32, 64, 32)
    s.ellipse(8, 0, 16, 32).line(12, 0, 52, 0).line(12, 32, 52, 32).arc(48, 0, 56, 32, 52, 0, 52, 32)


def two_pin_vertical_leads(s):
    s.line(0, 0, 0, 12).line(0, 36, 0, 48)


def battery(s):
    s.line(0, 0, 0, 18).line(0, 30, 0, 48)
    s.line(-12, 18, 12, 18).line(-6, 22, 6, 22).line(-12, 26, 12, 26).line(-6, 30, 6, 30)
    s.line(8, 6, 14, 6).line(11, 3, 11, 9)


def source_circle(s, inner):
    two_pin_vertical_leads(s)
    s.ellipse(-12, 12, 12, 36)
    inner(s)


def plus_minus(s):
    s.line(-3, 18, 3, 18).line(0, 15, 0, 21).line(-3, 30, 3, 30)


def arrow_down(s):
    s.line(0, 16, 0, 32, ends="ArrowF")


def pulse_mark(s):
    s.poly([(-8, 28), (-4, 28), (-4, 20), (4, 20), (4, 28), (8, 28)], False)


def sine_mark(s):
    s.arc(-8, 20, 0, 28, 0, 24, -8, 24).arc(0, 20, 8, 28, 0, 24, 8, 24)


def letter(text):
    return lambda s: s.text(-4, 17, text, 10)


def dependent_two(s, inner):
    two_pin_vertical_leads(s)
    s.diamond(-12, 12, 12, 36)
    inner(s)


def four_pin_box(s, inner, label):
    s.line(0, 0, 8, 0).line(0, 32, 8, 32).line(40, 0, 48, 0).line(40, 32, 48, 32)
    s.rect(8, -8, 40, 40)
    inner(s)
    if label:
        s.text(10, 42, label)


def dependent_four(s, current, label):
    def inner(s):
        s.diamond(18, 4, 38, 28)
        s.line(40, 0, 40, 4).line(40, 28, 40, 32)
        if current:
            s.line(28, 8, 28, 24, ends="ArrowF")
        else:
            s.line(25, 10, 31, 10).line(28, 7, 28, 13).line(25, 22, 31, 22)
        s.line(8, 0, 12, 0).line(8, 32, 12, 32).ellipse(10, -2, 14, 2).ellipse(10, 30, 14, 34)
    four_pin_box(s, inner, label)


def switch_four(s, label):
    def inner(s):
        s.line(40, 0, 40, 6).line(40, 26, 40, 32).line(40, 26, 32, 8)
        s.ellipse(38, 24, 42, 28).rect(12, 10, 22, 22)
    four_pin_box(s, inner, label)


def diode(s):
    s.line(0, 0, 16, 0).line(32, 0, 48, 0)
    s.poly([(16, -8), (16, 8), (32, 0)], True, fill=None)
    s.line(32, -8, 32, 8)


def bipolar(s, pnp, substrate=False, thermal=False):
    s.line(0, 0, 12, 0).line(12, -10, 12, 10)
    s.line(12, -4, 24, -14).line(24, -14, 24, -24)
    if pnp:
        s.line(24, 14, 12, 4, ends="ArrowF")
    else:
        s.line(12, 4, 24, 14, ends="ArrowF")
    s.line(24, 14, 24, 24)
    s.ellipse(2, -18, 30, 18)
    if substrate:
        s.line(30, 0, 40, 0).line(24, 0, 30, 0)
    if thermal:
        s.path((-16, -24), (-16, -12), (2, -12)).text(-14, -36, "T", 10)


def mosfet(s, pmos, body=True, thermal=False):
    s.line(0, 0, 10, 0).line(10, -12, 10, 12)
    s.line(14, -14, 14, -6).line(14, -3, 14, 3).line(14, 6, 14, 14)
    s.path((14, -10), (24, -10), (24, -24))
    s.path((14, 10), (24, 10), (24, 24))
    if body:
        if pmos:
            s.line(14, 0, 40, 0, begin="ArrowF")
        else:
            s.line(40, 0, 14, 0, ends="ArrowF")
    if thermal:
        s.path((-16, -24), (-16, -12), (8, -12)).text(-14, -36, "T", 10)


def jfet(s, pjfet, double_bar=False):
    if pjfet:
        s.line(0, 0, 14, 0, begin="ArrowF")
    else:
        s.line(0, 0, 14, 0, ends="ArrowF")
    s.line(14, -12, 14, 12)
    if double_bar:
        s.line(16, -12, 16, 12)
    s.path((14, -8), (24, -8), (24, -24))
    s.path((14, 8), (24, 8), (24, 24))


def igbt(s):
    s.line(0, 0, 10, 0).line(10, -12, 10, 12).line(14, -14, 14, 14)
    s.path((14, -8), (24, -8), (24, -24))
    s.line(14, 8, 24, 8, ends="ArrowF").line(24, 8, 24, 24)


def opamp(s):
    s.poly([(8, -24), (8, 24), (56, 0)], True)
    s.line(0, 16, 8, 16).line(0, -16, 8, -16).line(56, 0, 64, 0)
    s.line(32, -32, 32, -12).line(32, 32, 32, 12)
    s.line(12, -16, 18, -16).line(12, 16, 18, 16).line(15, 13, 15, 19)


def ground(s):
    s.line(0, 0, 0, 8).line(-8, 8, 8, 8).line(-5, 11, 5, 11).line(-2, 14, 2, 14)


def pin_column_box(s, pins, label, right_pins=()):
    """A box right of a column of pins at x 0 (grid y values), each pin a line into the box."""
    ys = [8 * y for y in pins] or [0]
    top = min(ys) - 8
    bottom = max(ys) + 8
    s.rect(8, top, 56, bottom)
    for y in ys:
        s.line(0, y, 8, y)
    s.text(12, top + 2, label, 42)


def gate_box(s, pins, label, invert=False):
    pin_column_box(s, pins, label)
    if invert:
        ys = [8 * y for y in pins]
        s.ellipse(50, max(ys) - 3, 56, max(ys) + 3)


def no_pin_box(s, label):
    s.rect(0, 0, 48, 24).text(4, 5, label, 40)


# ---- animated parts ----

def meter_like(s, type_name, right=48, top=-48, fill=None):
    s.obj(type_name, 8, top, right, -8, fill=fill)
    s.path((0, 0), (0, -32), (8, -32))
    s.path((48, 0), (4, 0), (4, -16), (8, -16))


def analog_led(s):
    s.obj("Animated Analog Led", 0, -48, 48, 0)


def spst(s):
    s.obj("Animated SPST Switch", 0, -16, 48, 16)


def spdt_blade(s):
    s.obj("Animated SPDT Switch", 0, -16, 48, 16)


def spdt(s):
    s.root("SPDT Blade", 48, 0, 6)


def dpst(s):
    s.obj("Animated DPST Switch", 0, -16, 48, 32)


def traffic(s):
    s.obj("Animated Traffic Light", 0, -8, 40, 48)


def relay(s):
    s.obj("Animated Relay", 0, -8, 48, 40)
    s.line(40, 0, 48, 0).line(40, 32, 48, 32)


def motor(s):
    s.obj("Animated Motor", 0, -8, 48, 56)
    s.path((0, 0), (-4, 0), (-4, 56), (0, 56))
    s.line(32, 24, 40, 24)


def digital_led(s):
    s.line(0, 0, 8, 0).obj("Led", 8, -8, 24, 8)


def digital_switch(s):
    s.obj("Switch", -48, -16, 0, 16)


def seven_segment(s):
    for i in range(7):
        s.line(0, 16 * i, 16, 16 * i)
    s.obj("Seven Segment", 16, -8, 72, 104)


def probe(s):
    s.line(0, 0, 16, 0).line(32, 0, 48, 0).ellipse(16, -8, 32, 8).text(18, -22, "LG", 16)


def current_arrow(s):
    s.obj("Current", 12, -10, 36, -10)


# ---- which drawing each shape of the component library gets ----

def shape_drawing(name, pins):
    """The routine that draws the shape of the name, given the pins of its first definition."""
    two_sources = {
        "VSpice": lambda s: source_circle(s, plus_minus),
        "ISpice": lambda s: source_circle(s, arrow_down),
        "Pulse source": lambda s: source_circle(s, pulse_mark),
        "Sine source": lambda s: source_circle(s, sine_mark),
        "User source": lambda s: source_circle(s, letter("U")),
        "Isource": lambda s: source_circle(s, arrow_down),
        "WAV File Source": lambda s: source_circle(s, letter("W")),
        "SAMPLE_AND_HOLD": lambda s: source_circle(s, letter("S")),
        "NFI": lambda s: source_circle(s, arrow_down),
        "NFV": lambda s: source_circle(s, plus_minus),
        "GIofV": lambda s: dependent_two(s, arrow_down),
        "FIofI": lambda s: dependent_two(s, arrow_down),
        "EVofV": lambda s: dependent_two(s, plus_minus),
        "HVofI": lambda s: dependent_two(s, plus_minus),
    }
    fixed = {
        "Resistor": resistor,
        "Capacitor": capacitor,
        "Inductor": inductor,
        "Transformer": transformer,
        "K": coupling,
        "Tline": tline,
        "Battery": battery,
        "Diode": diode,
        "NPN": lambda s: bipolar(s, False),
        "PNP": lambda s: bipolar(s, True),
        "NPN4": lambda s: bipolar(s, False, substrate=True),
        "PNP4": lambda s: bipolar(s, True, substrate=True),
        "NPNT": lambda s: bipolar(s, False, thermal=True),
        "PNPT": lambda s: bipolar(s, True, thermal=True),
        "NPN4T": lambda s: bipolar(s, False, substrate=True, thermal=True),
        "PNP4T": lambda s: bipolar(s, True, substrate=True, thermal=True),
        "NMOS": lambda s: mosfet(s, False),
        "PMOS": lambda s: mosfet(s, True),
        "NMOST": lambda s: mosfet(s, False, thermal=True),
        "PMOST": lambda s: mosfet(s, True, thermal=True),
        "NJFET": lambda s: jfet(s, False),
        "PJFET": lambda s: jfet(s, True),
        "GaAsFET": lambda s: jfet(s, False, double_bar=True),
        "IGBT": igbt,
        "Opamp": opamp,
        "Ground": ground,
        "Short": lambda s: s.line(0, 0, 32, 0),
        "Jumper": lambda s: s.line(0, 0, 12, 0).line(36, 0, 48, 0).arc(12, -12, 36, 12, 36, 0, 12, 0),
        "Tie": lambda s: s.line(0, 0, 8, 0).ellipse(8, -3, 14, 3),
        "NULL": lambda s: s.rect(0, 0, 16, 16),
        "Blank": lambda s: s.rect(0, 0, 16, 16),
        "W": lambda s: s.line(0, 0, 12, 0).line(36, 0, 48, 0).rect(12, -8, 36, 8).text(17, -6, "W", 14),
        "Switch": lambda s: switch_four(s, "Switch"),
        "S": lambda s: switch_four(s, "S"),
        "ANALOG STATE": lambda s: s.line(0, 0, 8, 0).rect(8, -8, 40, 8).text(10, -6, "A", 10),
        "DIGITAL STATE": lambda s: s.line(0, 0, 8, 0).rect(8, -8, 40, 8).text(10, -6, "D", 10),
        "PULLUP": lambda s: s.line(0, 0, 0, -8).poly([(0, -8), (-5, -12), (5, -18), (-5, -24), (5, -30), (0, -34)], False).line(-6, -34, 6, -34),
        "PULLDN": lambda s: s.line(0, 0, 0, 8).poly([(0, 8), (-5, 12), (5, 18), (-5, 24), (5, 30), (0, 34)], False).line(-6, 34, 6, 34),
        "ANIMATED SPST SWITCH": spst,
        "ANIMATED SPDT SWITCH": spdt,
        "ANIMATED DPST SWITCH": dpst,
        "ANIMATED TRAFFIC LIGHT": traffic,
        "ANIMATED ANALOG LED": analog_led,
        "ANIMATED METER": lambda s: meter_like(s, "Animated Meter", right=104, top=-88),
        "ANIMATED ANALOG BAR": lambda s: meter_like(s, "Animated Analog Bar"),
        "ANIMATED RELAY": relay,
        "ANIMATED DC MOTOR": motor,
        "DIGITAL LED": digital_led,
        "SEVEN SEGMENT": seven_segment,
        "DIGITAL SWITCH": digital_switch,
        "Loop Gain Probe": probe,
    }
    if name in fixed:
        return fixed[name]
    if name in two_sources:
        return two_sources[name]
    if re.fullmatch(r"(Z?LF|NT|LT)?[IV]of[IV]", name):
        return lambda s: dependent_four(s, name.endswith("ofV") and "Iof" in name or name.startswith(("LFI", "ZLFI", "NTI", "LTI", "I")), name)
    ys = [y for (_x, y) in pins]
    if not pins:
        return lambda s: no_pin_box(s, name)
    inverted = name in ("INV", "NAND", "NOR", "NXOR", "AOI", "OAI", "INV3", "NAND3", "NOR3", "NXOR3")
    return lambda s: gate_box(s, ys, name, inverted)


GROUPS = [
    ("Passive", {"Resistor", "Capacitor", "Inductor", "Transformer", "K", "Tline", "Short", "Jumper", "Tie",
                 "NULL", "Blank", "Ground", "W", "Switch", "S", "Loop Gain Probe"}),
    ("Sources", None),   # the sources and controlled sources: what the other groups leave of them
    ("Semiconductors", {"Diode", "NPN", "PNP", "NPN4", "PNP4", "NMOS", "PMOS", "NJFET", "PJFET", "GaAsFET", "IGBT",
                        "NPNT", "NPN4T", "PNPT", "PNP4T", "NMOST", "PMOST", "Opamp"}),
    ("Animated", {"ANIMATED SPST SWITCH", "ANIMATED SPDT SWITCH", "ANIMATED DPST SWITCH", "ANIMATED TRAFFIC LIGHT",
                  "ANIMATED ANALOG LED", "ANIMATED METER", "ANIMATED ANALOG BAR", "ANIMATED RELAY",
                  "ANIMATED DC MOTOR", "DIGITAL LED", "SEVEN SEGMENT", "DIGITAL SWITCH", "SPDT Blade"}),
    ("Digital", None),
]
SOURCE_NAMES = re.compile(r"^(VSpice|ISpice|Battery|Pulse source|Sine source|User source|Isource|WAV File Source|"
                          r"ANALOG STATE|SAMPLE_AND_HOLD|(Z?LF|NT|LT)?[IV]of[IV]|[GFEH][IV]of[IV]|NF[IV])$")


def component_shapes():
    """(shape name, pins of its first definition) in the component library's order."""
    text = open(os.path.join(LIBRARY, "ondrix.cmp"), encoding="latin-1").read()
    shapes = {}
    for section in re.split(r"\n(?=\[)", text):
        if not section.startswith("[compdef]"):
            continue
        shape = None
        pins = []
        for line in section.splitlines()[1:]:
            key, _, value = line.partition("=")
            if key == "Shape":
                shape = value.strip()
            elif key == "Pin":
                fields = value.split(",")
                pins.append((int(fields[-2]), int(fields[-1])))
        if shape and shape not in shapes:
            shapes[shape] = pins
    return shapes


def group_of(name):
    for group, names in GROUPS:
        if names and name in names:
            return group
    if SOURCE_NAMES.match(name):
        return "Sources"
    return "Digital"


def shape_library_text():
    shapes = component_shapes()
    shapes["SPDT Blade"] = []
    drawn = {}
    for name, pins in shapes.items():
        s = Shape(name)
        if name == "SPDT Blade":
            spdt_blade(s)
        else:
            shape_drawing(name, pins)(s)
        drawn[name] = s
    out = ["[Main]\r\nFileType=shp\r\nVersion=11.00\r\nProgram=Ondrix\r\nCount=%d\r\n" % len(drawn)]
    for group, _names in GROUPS:
        out.append('\r\n[group]\r\nName="%s"\r\n' % group)
        for name, s in drawn.items():
            if group_of(name) == group:
                out.append("\r\n[shapedef]\r\n" + s.body())
        out.append('\r\n[group]\r\nEnd="%s"\r\n' % group)
    return "".join(out)


def title_block_text():
    s = Shape("Standard")
    s.rect(0, 0, 400, 96)
    s.line(0, 32, 400, 32).line(0, 64, 400, 64).line(200, 32, 200, 96).line(300, 64, 300, 96)
    s.text(4, 4, "Title: #TITLE", 390, size=-14, style=4)
    s.text(4, 36, "Designed by: #DESIGNED", 192)
    s.text(204, 36, "Company: #COMPANY", 192)
    s.text(4, 68, "Date: #DATE", 192)
    s.text(204, 68, "Doc: #DOC_N", 92)
    s.text(304, 68, "Sheet #SHEET of #MAXSHEET", 92)
    small = Shape("Small")
    small.rect(0, 0, 240, 48).line(0, 24, 240, 24).line(160, 24, 160, 48)
    small.text(4, 4, "#TITLE", 232, style=4).text(4, 28, "#DATE", 152).text(164, 28, "Page #PAGE", 72)
    out = ["[Main]\r\nFileType=tbk\r\nVersion=11.00\r\nProgram=Ondrix\r\nCount=2\r\n"]
    for shape in (s, small):
        out.append("\r\n[shapedef]\r\n" + shape.body())
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--out", default=LIBRARY)
    args = parser.parse_args()
    files = {"standard.shp": shape_library_text(), "standard.tbk": title_block_text()}
    differing = []
    for name, text in files.items():
        path = os.path.join(args.out, name)
        if args.check:
            try:
                with open(path, "rb") as committed:
                    if committed.read() != text.encode("latin-1"):
                        differing.append(name)
            except OSError:
                differing.append(name)
        else:
            with open(path, "wb") as out:
                out.write(text.encode("latin-1"))
    if differing:
        print("make_shape_library.py: %s differ from what the script draws; run scripts/make_shape_library.py"
              % ", ".join(differing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
