#!/usr/bin/env python3
"""Writes a large generated SPICE netlist on standard output, for timing whole transient runs.

    gen.py FAMILY SIZE [--uic]

FAMILY is one of
  inv     a chain of CMOS inverters (MOSFET level 1); SIZE transistors, SIZE/2 inverters
  adder   a ripple-carry adder of 28-transistor mirror full adders (MOSFET level 3); SIZE
          transistors rounded to whole bits
  b3adder the same adder of BSIM3 MOSFETs (the 0.35 um card of tests/app/data/bsim3/cmos035.lib)
  b3ring  a ring oscillator of BSIM3 inverters (the same card); SIZE transistors, an odd number of
          inverters, run for 100 ns
  b4adder the same adder of BSIM4 MOSFETs (the test cards N1 and P1 of tests/app/data/bsim4/
          n1.lib and p1.lib, 1.2 V)
  b4ring  a ring oscillator of BSIM4 inverters (the same cards); SIZE transistors, an odd number of
          inverters, run for 100 ns
  ecl     a chain of ECL inverters (a differential pair and an emitter follower, 3 NPNs a stage)
  rcmesh  a square RC mesh of about SIZE resistors, driven at one corner, read at the far one
  acmesh  a square RC mesh of about SIZE nodes for an AC analysis: 1001 frequencies (100 a decade,
          1 Hz to 10 GHz), the far corner's magnitude and phase printed

Each netlist but acmesh has a title line, one .TRAN line, one .PRINT TRAN line of one node and ends
with .END (acmesh: one .AC line and one .PRINT AC line).
The second line is a comment "* devices N" with the count actually written (transistors, or
resistors of the mesh). --uic adds UIC to the .TRAN line.
"""
import math
import os
import sys


def eng(value):
    """A number as SPICE text, short and exact enough (seconds, farads)."""
    return '%.6g' % value


def tran_line(tstop, uic, points=1000):
    """.TRAN with tstop/points as the print step; no maximum step, so each simulator picks its own."""
    return '.TRAN %s %s%s' % (eng(tstop / points), eng(tstop), ' UIC' if uic else '')


# MOSFET level 1, a generic 1 um process of our own choosing.
MOS1_MODELS = [
    '.MODEL NMOD NMOS (LEVEL=1 VTO=0.8 KP=60U GAMMA=0.4 PHI=0.65 LAMBDA=0.02 TOX=20N',
    '+ CGSO=3E-10 CGDO=3E-10 CGBO=2E-10 CJ=3E-4 MJ=0.5 CJSW=3E-10 MJSW=0.33 PB=0.8)',
    '.MODEL PMOD PMOS (LEVEL=1 VTO=-0.9 KP=25U GAMMA=0.5 PHI=0.65 LAMBDA=0.03 TOX=20N',
    '+ CGSO=3E-10 CGDO=3E-10 CGBO=2E-10 CJ=4E-4 MJ=0.5 CJSW=3.5E-10 MJSW=0.33 PB=0.8)',
]

# MOSFET level 3, the same kind of process with short-channel terms.
MOS3_MODELS = [
    '.MODEL N3 NMOS (LEVEL=3 VTO=0.75 UO=550 TOX=20N NSUB=1E16 GAMMA=0.5 PHI=0.7',
    '+ VMAX=1.5E5 THETA=0.1 ETA=0.05 KAPPA=0.3 XJ=0.2U LD=0.05U DELTA=0.5',
    '+ CGSO=3E-10 CGDO=3E-10 CGBO=2E-10 CJ=3E-4 MJ=0.5 CJSW=3E-10 MJSW=0.33 PB=0.8)',
    '.MODEL P3 PMOS (LEVEL=3 VTO=-0.85 UO=200 TOX=20N NSUB=2E16 GAMMA=0.6 PHI=0.7',
    '+ VMAX=1.2E5 THETA=0.1 ETA=0.05 KAPPA=0.3 XJ=0.2U LD=0.05U DELTA=0.5',
    '+ CGSO=3E-10 CGDO=3E-10 CGBO=2E-10 CJ=4E-4 MJ=0.5 CJSW=3.5E-10 MJSW=0.33 PB=0.8)',
]

NPN_MODEL = [
    '.MODEL QN NPN (IS=1E-16 BF=100 BR=1 VAF=50 RB=100 RC=10 TF=20P TR=1N',
    '+ CJE=0.5P VJE=0.8 MJE=0.4 CJC=0.3P VJC=0.7 MJC=0.33)',
]


def closing(tstop, uic, node):
    """The last lines of every netlist: the analysis, the one printed node, the end."""
    return [tran_line(tstop, uic), '.PRINT TRAN V(%s)' % node, '.END']


def mos(name, d, g, s, b, model, w_um, l_um=1.0, diff_um=5.0):
    """A MOSFET line with drain and source areas and perimeters of a diffusion diff_um long."""
    area = w_um * diff_um
    perim = 2 * (w_um + diff_um)
    return ('%s %s %s %s %s %s W=%gU L=%gU AD=%gP AS=%gP PD=%gU PS=%gU'
            % (name, d, g, s, b, model, w_um, l_um, area, area, perim, perim))


def inv_chain(size, uic):
    stages = max(1, size // 2)
    # About 0.3 ns a stage with this load. The run lasts long enough for the rising input edge to
    # reach the end of a chain of up to 1000 stages (the falling one, half-way through, gets about
    # half as far); longer chains see the edges cover their first 1000 stages.
    delay = 0.3e-9
    tstop = 3e-9 + min(stages, 1000) * delay * 1.3
    lines = ['CMOS inverter chain, %d inverters (MOSFET level 1)' % stages,
             '* devices %d' % (2 * stages),
             'VDD VDD 0 DC 5',
             'VIN N0 0 PULSE(0 5 2N 0.5N 0.5N %s %s)' % (eng(tstop / 2), eng(2 * tstop))]
    for i in range(1, stages + 1):
        a, y = 'N%d' % (i - 1), 'N%d' % i
        lines.append(mos('MN%d' % i, y, a, '0', '0', 'NMOD', 4))
        lines.append(mos('MP%d' % i, y, a, 'VDD', 'VDD', 'PMOD', 8))
        lines.append('CL%d %s 0 50F' % (i, y))
    lines += MOS1_MODELS
    return lines + closing(tstop, uic, 'N%d' % stages)


# The statements of model cards kept with the tests (tests/app/data/FOLDER/NAME), comments left out.
def test_cards(folder, *names):
    here = os.path.dirname(os.path.abspath(__file__))
    lines = []
    for name in names:
        with open(os.path.join(here, '..', '..', 'tests', 'app', 'data', folder, name)) as card:
            lines += [line.rstrip('\n') for line in card if not line.startswith('*')]
    return lines


# The models of the BSIM3 families: the process card of the BSIM3 tests.
def bsim3_models():
    return test_cards('bsim3', 'cmos035.lib')


# The models of the BSIM4 families: the NMOS and PMOS cards of the BSIM4 tests (N1, P1).
def bsim4_models():
    return test_cards('bsim4', 'n1.lib', 'p1.lib')


# The transistors and supply of an adder: models, widths and length in um, supply in volts.
# The diffusions are diff um long.
LEVEL3_ADDER = {'n': 'N3', 'p': 'P3', 'wn': 4, 'wp': 8, 'l': 1.0, 'diff': 5.0, 'vdd': 5, 'title': 'MOSFET level 3',
                'models': lambda: MOS3_MODELS}
BSIM3_ADDER = {'n': 'N35', 'p': 'P35', 'wn': 2, 'wp': 4, 'l': 0.35, 'diff': 1.0, 'vdd': 3.3, 'title': 'BSIM3',
               'models': bsim3_models}
BSIM4_ADDER = {'n': 'N1', 'p': 'P1', 'wn': 1, 'wp': 2, 'l': 0.09, 'diff': 0.5, 'vdd': 1.2, 'title': 'BSIM4',
               'models': bsim4_models}


def full_adder(k, a, b, c, s, co, tech=LEVEL3_ADDER):
    """Mirror full adder, 28 transistors: carry and sum gates with inverted outputs, then two
    inverters. Internal nodes are named after the bit k."""
    cob, sb = 'COB%d' % k, 'SB%d' % k
    x = lambda tag: '%s%d' % (tag, k)
    n, p = tech['n'], tech['p']
    wn, wp = tech['wn'], tech['wp']
    fet = lambda name, d, g, s_, b_, model, w: mos(name, d, g, s_, b_, model, w, tech['l'], tech['diff'])
    t = []
    # carry: COB = not(AB + C(A+B))
    t.append(fet('MC1_%d' % k, x('XP'), a, 'VDD', 'VDD', p, wp))
    t.append(fet('MC2_%d' % k, x('XP'), b, 'VDD', 'VDD', p, wp))
    t.append(fet('MC3_%d' % k, cob, c, x('XP'), 'VDD', p, wp))
    t.append(fet('MC4_%d' % k, x('YP'), a, 'VDD', 'VDD', p, wp))
    t.append(fet('MC5_%d' % k, cob, b, x('YP'), 'VDD', p, wp))
    t.append(fet('MC6_%d' % k, x('XN'), a, '0', '0', n, wn))
    t.append(fet('MC7_%d' % k, x('XN'), b, '0', '0', n, wn))
    t.append(fet('MC8_%d' % k, cob, c, x('XN'), '0', n, wn))
    t.append(fet('MC9_%d' % k, x('YN'), a, '0', '0', n, wn))
    t.append(fet('MC10_%d' % k, cob, b, x('YN'), '0', n, wn))
    # sum: SB = not(ABC + COB(A+B+C))
    t.append(fet('MS1_%d' % k, x('ZP'), a, 'VDD', 'VDD', p, wp))
    t.append(fet('MS2_%d' % k, x('ZP'), b, 'VDD', 'VDD', p, wp))
    t.append(fet('MS3_%d' % k, x('ZP'), c, 'VDD', 'VDD', p, wp))
    t.append(fet('MS4_%d' % k, sb, cob, x('ZP'), 'VDD', p, wp))
    t.append(fet('MS5_%d' % k, x('UP'), a, 'VDD', 'VDD', p, wp))
    t.append(fet('MS6_%d' % k, x('VP'), b, x('UP'), 'VDD', p, wp))
    t.append(fet('MS7_%d' % k, sb, c, x('VP'), 'VDD', p, wp))
    t.append(fet('MS8_%d' % k, x('ZN'), a, '0', '0', n, wn))
    t.append(fet('MS9_%d' % k, x('ZN'), b, '0', '0', n, wn))
    t.append(fet('MS10_%d' % k, x('ZN'), c, '0', '0', n, wn))
    t.append(fet('MS11_%d' % k, sb, cob, x('ZN'), '0', n, wn))
    t.append(fet('MS12_%d' % k, x('UN'), a, '0', '0', n, wn))
    t.append(fet('MS13_%d' % k, x('VN'), b, x('UN'), '0', n, wn))
    t.append(fet('MS14_%d' % k, sb, c, x('VN'), '0', n, wn))
    # output inverters
    t.append(fet('MO1_%d' % k, co, cob, '0', '0', n, wn))
    t.append(fet('MO2_%d' % k, co, cob, 'VDD', 'VDD', p, wp))
    t.append(fet('MO3_%d' % k, s, sb, '0', '0', n, wn))
    t.append(fet('MO4_%d' % k, s, sb, 'VDD', 'VDD', p, wp))
    t.append('CCO%d %s 0 10F' % (k, co))
    t.append('CS%d %s 0 10F' % (k, s))
    return t


def adder(size, uic, tech=LEVEL3_ADDER):
    bits = max(1, int(round(size / 28.0)))
    # A = all ones, B = all zeros: every bit propagates, so a rising carry-in ripples to the last
    # carry-out. About 0.9 ns a bit; the run covers the whole ripple, the falling edge too.
    per_bit = 1e-9
    rise_at = 2e-9
    ripple = bits * per_bit * 1.5
    tstop = rise_at + 2 * ripple + 4e-9
    vdd = tech['vdd']
    lines = ['Ripple-carry adder, %d bits of mirror full adders (%s)' % (bits, tech['title']),
             '* devices %d' % (28 * bits),
             'VDD VDD 0 DC %g' % vdd,
             'VA A 0 DC %g' % vdd,
             'VB B 0 DC 0',
             'VCIN C0 0 PULSE(0 %g %s 0.5N 0.5N %s %s)' % (vdd, eng(rise_at), eng(ripple + 2e-9),
                                                         eng(2 * tstop))]
    for k in range(1, bits + 1):
        lines += full_adder(k, 'A', 'B', 'C%d' % (k - 1), 'S%d' % k, 'C%d' % k, tech)
    lines += tech['models']()
    return lines + closing(tstop, uic, 'C%d' % bits)


def bsim3_adder(size, uic):
    return adder(size, uic, BSIM3_ADDER)


def bsim4_adder(size, uic):
    return adder(size, uic, BSIM4_ADDER)


# A ring of an odd number of inverters (SIZE transistors) over 100 ns: the family's title, its NMOS
# and PMOS (model, width and length in um), the diffusion length in um, the supply and the models.
BSIM3_RING = {'title': 'BSIM3', 'n': ('N35', 1, 0.35), 'p': ('P35', 2.5, 0.35), 'diff': 1, 'vdd': 3.3,
              'models': bsim3_models}
BSIM4_RING = {'title': 'BSIM4', 'n': ('N1', 1, 0.09), 'p': ('P1', 2, 0.09), 'diff': 0.5, 'vdd': 1.2,
              'models': bsim4_models}


def ring(size, uic, tech):
    stages = max(3, size // 2)
    stages += 1 - stages % 2
    lines = ['Ring oscillator, %d %s inverters' % (stages, tech['title']),
             '* devices %d' % (2 * stages),
             'VDD VDD 0 DC %g' % tech['vdd']]
    (n, wn, ln), (p, wp, lp) = tech['n'], tech['p']
    for i in range(stages):
        a, y = 'N%d' % i, 'N%d' % ((i + 1) % stages)
        lines.append(mos('MN%d' % i, y, a, '0', '0', n, wn, ln, tech['diff']))
        lines.append(mos('MP%d' % i, y, a, 'VDD', 'VDD', p, wp, lp, tech['diff']))
    lines.append('.IC V(N0)=0')
    lines += tech['models']()
    return lines + closing(100e-9, uic, 'N0')


def bsim3_ring(size, uic):
    return ring(size, uic, BSIM3_RING)


def bsim4_ring(size, uic):
    return ring(size, uic, BSIM4_RING)


def ecl_chain(size, uic):
    stages = max(1, size // 3)
    # Stage k: QA (base: previous output) and QB (base: VREF) share the emitter node E<k>, collector
    # resistors to ground, the emitter resistor to VEE; the follower QF takes QA's collector to the
    # output O<k> with a pull-down to VEE. Each stage inverts. About 0.3 ns a stage; as in the
    # inverter chain the run covers the travel of the rising edge through up to 600 stages.
    delay = 0.3e-9
    tstop = 2e-9 + min(stages, 600) * delay * 1.3
    lines = ['ECL inverter chain, %d stages' % stages,
             '* devices %d' % (3 * stages),
             'VEE VEE 0 DC -5.2',
             'VREF VR 0 DC -1.3',
             'VIN O0 0 PULSE(-1.7 -0.9 1N 0.2N 0.2N %s %s)' % (eng(tstop / 2), eng(2 * tstop))]
    for k in range(1, stages + 1):
        lines += ['QA%d CA%d O%d E%d QN' % (k, k, k - 1, k),
                  'QB%d CB%d VR E%d QN' % (k, k, k),
                  'RCA%d 0 CA%d 300' % (k, k),
                  'RCB%d 0 CB%d 300' % (k, k),
                  'RE%d E%d VEE 1.2K' % (k, k),
                  'QF%d 0 CA%d O%d QN' % (k, k, k),
                  'RF%d O%d VEE 2K' % (k, k)]
    lines += NPN_MODEL
    return lines + closing(tstop, uic, 'O%d' % stages)


def mesh(n, node):
    """The n x n mesh: 1K between neighbours, 1 pF from every node to ground."""
    lines = []
    count = 0
    for i in range(n):
        for j in range(n):
            if j + 1 < n:
                count += 1
                lines.append('R%d %s %s 1K' % (count, node(i, j), node(i, j + 1)))
            if i + 1 < n:
                count += 1
                lines.append('R%d %s %s 1K' % (count, node(i, j), node(i + 1, j)))
            lines.append('C%d_%d %s 0 1P' % (i, j, node(i, j)))
    return lines


def rc_mesh(size, uic):
    # An n x n mesh has 2 n (n - 1) resistors.
    n = max(2, int(round((1 + math.sqrt(1 + 2 * size)) / 2)))
    r, c = 1e3, 1e-12
    # The far corner settles on the scale of R C n^2 (the mesh diffuses like a sheet).
    tau = r * c * n * n
    tstop = 3 * tau
    node = lambda i, j: 'N%d_%d' % (i, j)
    lines = ['RC mesh, %d x %d nodes' % (n, n),
             '* devices %d' % (2 * n * (n - 1)),
             'VIN IN 0 PULSE(0 1 0 %s %s %s %s)' % (eng(tau / 100), eng(tau / 100),
                                                   eng(10 * tstop), eng(20 * tstop)),
             'RIN IN %s 1K' % node(0, 0)]
    return lines + mesh(n, node) + closing(tstop, uic, node(n - 1, n - 1))


def ac_mesh(size, uic):
    # An n x n mesh of nodes, as rc_mesh's; PER_DECADE frequencies a decade (environment, default 100).
    n = max(2, int(round(math.sqrt(size))))
    node = lambda i, j: 'N%d_%d' % (i, j)
    lines = ['RC mesh for AC, %d x %d nodes' % (n, n),
             '* devices %d' % (2 * n * (n - 1)),
             'VIN IN 0 DC 0 AC 1',
             'RIN IN %s 1K' % node(0, 0)]
    far = node(n - 1, n - 1)
    per_decade = int(os.environ.get('PER_DECADE', '100'))
    return lines + mesh(n, node) + ['.AC DEC %d 1 10G' % per_decade, '.PRINT AC VM(%s) VP(%s)' % (far, far), '.END']


# A chain of two-stage CMOS op-amps, each a unity-gain follower of the one before (SIZE/8 of
# them, 8 transistors each): an NMOS input pair on an NMOS tail, a PMOS mirror load, a PMOS
# common-source second stage on an NMOS current sink, a diode-connected NMOS biased through a
# resistor from the supply (about 20 uA), a compensation capacitor from the first stage's output
# to the output and 1 pF on each output, each output's node set to mid-supply. The first input is mid-supply with AC 1; the AC analysis
# runs 1 Hz to 10 GHz at PER_DECADE points a decade (environment, default 100: 1,001 frequencies;
# 1000: 10,001). Printed: the last output's magnitude and phase. With 'noise' set, a .NOISE of the
# last output against the input as well, and the noise printed.
LEVEL1_OPAMP = {'title': 'MOSFET level 1', 'n': 'NMOD', 'p': 'PMOD', 'vdd': 5.0, 'l': 2.0, 'rbias': '200K',
                'models': lambda: MOS1_MODELS}
BSIM3_OPAMP = {'title': 'BSIM3', 'n': 'N35', 'p': 'P35', 'vdd': 3.3, 'l': 1.0, 'rbias': '120K',
               'models': bsim3_models}


def opamp_chain(size, tech, noise=False):
    stages = max(1, size // 8)
    per_decade = int(os.environ.get('PER_DECADE', '100'))
    lines = ['Chain of %d two-stage %s op-amp followers' % (stages, tech['title']),
             '* devices %d' % (8 * stages),
             'VDD VDD 0 DC %g' % tech['vdd'],
             'VIN O0 0 DC %g AC 1' % (tech['vdd'] / 2)]
    n, p, l = tech['n'], tech['p'], tech['l']
    for k in range(1, stages + 1):
        i, o = 'O%d' % (k - 1), 'O%d' % k
        x, y, t, b = 'X%d' % k, 'Y%d' % k, 'T%d' % k, 'B%d' % k
        lines += [mos('M1_%d' % k, x, o, t, '0', n, 20, l),   # the inverting input: the output fed back
                  mos('M2_%d' % k, y, i, t, '0', n, 20, l),
                  mos('M3_%d' % k, x, x, 'VDD', 'VDD', p, 20, l),
                  mos('M4_%d' % k, y, x, 'VDD', 'VDD', p, 20, l),
                  mos('M5_%d' % k, t, b, '0', '0', n, 20, l),
                  mos('M6_%d' % k, o, y, 'VDD', 'VDD', p, 80, l),
                  mos('M7_%d' % k, o, b, '0', '0', n, 40, l),
                  mos('MB_%d' % k, b, b, '0', '0', n, 20, l),
                  'RB%d VDD %s %s' % (k, b, tech['rbias']),
                  'CC%d %s %s 2P' % (k, y, o),
                  'CL%d %s 0 1P' % (k, o)]
    # Every output starts at mid-supply, so that the operating point needs no stepping.
    lines += ['.NODESET ' + ' '.join('V(O%d)=%g' % (k, tech['vdd'] / 2) for k in range(1, stages + 1))]
    lines += tech['models']()
    last = 'O%d' % stages
    lines.append('.AC DEC %d 1 10G' % per_decade)
    if noise:
        lines += ['.NOISE V(%s) VIN' % last, '.PRINT NOISE ONOISE INOISE']
    else:
        lines.append('.PRINT AC VM(%s) VP(%s)' % (last, last))
    return lines + ['.END']


FAMILIES = {'inv': inv_chain, 'adder': adder, 'ecl': ecl_chain, 'rcmesh': rc_mesh, 'acmesh': ac_mesh,
            'b3adder': bsim3_adder, 'b3ring': bsim3_ring, 'b4adder': bsim4_adder, 'b4ring': bsim4_ring,
            'acopamp': lambda size, uic: opamp_chain(size, LEVEL1_OPAMP),
            'b3acopamp': lambda size, uic: opamp_chain(size, BSIM3_OPAMP),
            'noiseopamp': lambda size, uic: opamp_chain(size, LEVEL1_OPAMP, True)}


def main(argv):
    args = [a for a in argv if a != '--uic']
    uic = len(args) != len(argv)
    if len(args) != 2 or args[0] not in FAMILIES:
        sys.stderr.write('usage: gen.py {%s} SIZE [--uic]\n' % ','.join(sorted(FAMILIES)))
        return 2
    try:
        size = int(args[1])
    except ValueError:
        sys.stderr.write('SIZE must be a whole number\n')
        return 2
    if size < 1:
        sys.stderr.write('SIZE must be positive\n')
        return 2
    sys.stdout.write('\n'.join(FAMILIES[args[0]](size, uic)) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
