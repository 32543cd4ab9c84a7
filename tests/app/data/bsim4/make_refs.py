#!/usr/bin/env python3
"""The reference numbers of the BSIM4 fixtures, computed by ngspice-39 (Debian package ngspice).

    python3 make_refs.py variants          writes variants.lib from the four model cards
    python3 make_refs.py [FIXTURE ...]     writes FIXTURE.ref for each FIXTURE.cir (default: all, those
                                           of public_cards/ too when the shared cards are there)

The fixtures of public_cards/ (named public_cards/NAME) are run beside the cards of the shared test
data folder (../shared/testdata/bsim4 from the project's root, or $ONDRIX_SHARED_TESTDATA/bsim4)
instead of this folder's cards; those cards never come into the tree.

ngspice reads LEVEL=14 as BSIM4 and, with VERSION=4.8 on every card, uses its BSIM4 4.8 code.
Each fixture is run in a scratch folder beside copies of the model cards; how its deck is made
from the fixture depends on its analysis, and the .ref file's header says which way was taken:

  .DC        the fixture without its .PRINT and .END lines, then the control block
               set wr_singlescale / set numdgt=15 / run / wrdata ref.txt <the printed vectors>
             (I(VX) is i(vx)); columns: the first sweep variable, then the printed values; the
             second sweep variable steps every <points of the first sweep> rows
  .AC LIN 1  (C-V fixtures) the same without the .AC line, with 'ac lin 1 F F' in the control
             block and imag(i(vx)) for each II(VX)
  .NOISE     the fixture without its .AC, .NOISE, .PRINT and .END lines, then the control block
               set wr_singlescale / set numdgt=15 / noise v(out) vin <the .AC sweep> /
               setplot noise1 / wrdata ref.txt onoise_spectrum inoise_spectrum
  .TRAN      '.options interp' and '.width out=256' before the .TRAN line, then ngspice -b;
             the rows of its printed table (the index column left out)
  .AC        '.width out=256' before the .AC line, then ngspice -b; the rows of its printed
             table (phases in radians)

Model variants (variants.lib) are whole copies of a card with a few parameters changed, written
by this script from the cards so that both simulators read the same statements.

The fringing capacitance CF that a card does not give is 2 EPSROX eps0/pi ln(1 + 4e-7/TOXE) whatever
the card's MTRLMOD; ngspice-39 takes 0 instead on a MTRLMOD=1 card of VERSION=4.8 (and the formula
on one of VERSION=4.6.1). The copies of the cards that ngspice reads therefore state that CF on
every MTRLMOD=1 statement that does not give one (fringe_stated).
"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CARDS = ['n1.lib', 'p1.lib', 'nqa.lib', 'pqa.lib']
PUBLIC = 'public_cards'
SHARED = os.path.join(os.environ.get('ONDRIX_SHARED_TESTDATA',
                                     os.path.join(HERE, '..', '..', '..', '..', '..', 'shared', 'testdata')), 'bsim4')
# Cards that no variant copies: the material-form card (MTRLMOD=1) of this folder.
OWN_CARDS = ['mtrl.lib']

NOISE_N1 = {'FNOIMOD': '0', 'TNOIMOD': '0', 'KF': '4e-30', 'AF': '1.3', 'EF': '1.05'}
NOISE_N2 = {'FNOIMOD': '1', 'TNOIMOD': '1', 'NOIA': '2.5e41', 'NOIB': '5e25', 'NOIC': '4e8',
            'EM': '3.2e7', 'EF': '1.05'}
# The noise variants raise the gate sheet resistance and the body resistances so that their noise stands
# out of the channel's at the output.
NOISE_RES = {'RSHG': '100', 'RBPB': '1000', 'RBPD': '1000', 'RBPS': '1000', 'RBDB': '1000', 'RBSB': '1000'}
NOISE_N1 = dict(NOISE_N1, **NOISE_RES)
NOISE_N2 = dict(NOISE_N2, **NOISE_RES)
NOISE_N3 = dict(NOISE_N2, TNOIMOD='0')
NOISE_N4 = dict(NOISE_N1, TNOIMOD='1')
# TNOIMOD 2's partition coefficients away from their defaults, with short-channel terms large enough
# to show in a 1 um device.
NOISE_T2_COEF = {'RNOIA': '0.75', 'RNOIB': '0.25', 'RNOIC': '0.5', 'TNOIA': '8e8', 'TNOIB': '2.5e8',
                 'TNOIC': '1.5e8'}
# Well proximity: the threshold and K2 shifts with their length and width terms (BINUNIT=1: per
# micrometre). KU0WE stays 0: ngspice-39 leaves the mobility untouched by it (its drain current does
# not move with KU0WE), which the published model multiplies by 1 + S KU0WE; that factor is checked by
# hand in tests/models/bsim4_prep_test.cpp.
WPE = {'WPEMOD': '1', 'KVTH0WE': '6e-3', 'LKVTH0WE': '1e-4', 'WKVTH0WE': '-2e-4', 'PKVTH0WE': '1e-5',
       'K2WE': '2.5e-3', 'LK2WE': '5e-5', 'WK2WE': '-1e-4', 'KU0WE': '0'}

# With TEMPMOD 1 and 2, AT, UA1, UB1 (and PRT) are relative changes per kelvin, with TEMPMOD 3 UA1 and
# UB1 are exponents of T/TNOM: the cards' TEMPMOD 0 values would make the saturation velocity negative.
TEMP_RELATIVE = {'AT': '1e-3', 'UA1': '2e-3', 'UB1': '-2e-3', 'PRT': '1e-3'}
TEMP_POWER = {'AT': '1e-3', 'UA1': '1.5', 'UB1': '-1.0', 'PRT': '1e-3'}

# name, card it copies, the parameters it changes or adds.
VARIANTS = [
    ('N1_RG0', 'N1', {'RGATEMOD': '0'}),
    ('N1_RG2', 'N1', {'RGATEMOD': '2'}),
    ('N1_RG3', 'N1', {'RGATEMOD': '3'}),
    ('N1_RB1', 'N1', {'RBODYMOD': '1'}),
    ('N1_RB2', 'N1', {'RBODYMOD': '2'}),
    ('N1_RDS1', 'N1', {'RDSMOD': '1'}),
    ('N1_MOB1', 'N1', {'MOBMOD': '1'}),
    ('N1_MOB2', 'N1', {'MOBMOD': '2'}),
    ('N1_MOB3', 'N1', {'MOBMOD': '3'}),
    ('N1_IGC0', 'N1', {'IGCMOD': '0'}),
    ('N1_IGC2', 'N1', {'IGCMOD': '2'}),
    ('N1_IGB0', 'N1', {'IGBMOD': '0'}),
    ('N1_GIDL1', 'N1', {'GIDLMOD': '1'}),
    ('N1_PER0', 'N1', {'PERMOD': '0'}),
    ('N1_DIO0', 'N1', {'DIOMOD': '0'}),
    ('N1_DIO2', 'N1', {'DIOMOD': '2'}),
    ('N1_CAP0', 'N1', {'CAPMOD': '0'}),
    ('N1_CAP2', 'N1', {'CAPMOD': '2'}),
    ('N1_CAP2CV1', 'N1', {'CAPMOD': '2', 'CVCHARGEMOD': '1'}),
    ('N1_XP0', 'N1', {'XPART': '0'}),
    ('N1_XP05', 'N1', {'XPART': '0.5'}),
    ('N1_TMP1', 'N1', dict(TEMP_RELATIVE, TEMPMOD='1')),
    ('N1_TMP2', 'N1', dict(TEMP_RELATIVE, TEMPMOD='2')),
    ('N1_TMP3', 'N1', dict(TEMP_POWER, TEMPMOD='3')),
    ('P1_TMP1', 'P1', dict(TEMP_RELATIVE, TEMPMOD='1')),
    ('P1_TMP2', 'P1', dict(TEMP_RELATIVE, TEMPMOD='2')),
    ('P1_TMP3', 'P1', dict(TEMP_POWER, TEMPMOD='3')),
    ('P1_CAP0', 'P1', {'CAPMOD': '0'}),
    ('P1_CAP1', 'P1', {'CAPMOD': '1'}),
    ('P1_MOB1', 'P1', {'MOBMOD': '1'}),
    # Layout stress without the mobility factor: ngspice-39 leaves the mobility untouched by KU0 (its
    # drain current does not move with KU0 when KVSAT is 0), which the published stress model scales by
    # (1 + rho)/(1 + rho_ref). The stressed devices of the output grids therefore take KU0 = 0 and show
    # the VTH0, K2 and ETA0 shifts (STK2, STETA0 added); the mobility and saturation-velocity factors
    # are checked by hand in tests/models/bsim4_prep_test.cpp.
    ('N1_LOD', 'N1', {'KU0': '0', 'STK2': '2e-8', 'STETA0': '1e-8'}),
    ('P1_LOD', 'P1', {'KU0': '0', 'STK2': '2e-8', 'STETA0': '1e-8'}),
    ('NQA_MOB1', 'NQA', {'MOBMOD': '1'}),
    ('NQA_CAP1', 'NQA', {'CAPMOD': '1'}),
    ('NQA_TRNQS', 'NQA', {'TRNQSMOD': '1'}),
    ('NQA_ACNQS', 'NQA', {'ACNQSMOD': '1'}),
    ('NQA_XP1', 'NQA', {'XPART': '1'}),
    ('NQA_GEO0', 'NQA', {'GEOMOD': '0'}),
    ('NQA_WPE', 'NQA', WPE),
    ('NQA_IGC0', 'NQA', {'IGCMOD': '0'}),
    ('NQA_DIO0', 'NQA', {'DIOMOD': '0'}),
    ('PQA_MOB1', 'PQA', {'MOBMOD': '1'}),
    ('PQA_WPE', 'PQA', WPE),
    ('NQA_T0F0', 'NQA', NOISE_N1),
    ('NQA_T1F1', 'NQA', NOISE_N2),
    ('NQA_T0F1', 'NQA', NOISE_N3),
    ('NQA_T1F0', 'NQA', NOISE_N4),
    ('NQA_T2F1', 'NQA', dict(NOISE_N2, TNOIMOD='2')),
    ('NQA_T2F0', 'NQA', dict(NOISE_N1, TNOIMOD='2')),
    ('NQA_T0F1_RG0RB0', 'NQA', dict(NOISE_N3, RGATEMOD='0', RBODYMOD='0')),
    ('NQA_T1F1_RG0RB0', 'NQA', dict(NOISE_N2, RGATEMOD='0', RBODYMOD='0')),
    ('NQA_T0F1_RG2', 'NQA', dict(NOISE_N3, RGATEMOD='2')),
    ('NQA_T0F1_RG3', 'NQA', dict(NOISE_N3, RGATEMOD='3')),
    ('NQA_T0F1_RB2', 'NQA', dict(NOISE_N3, RBODYMOD='2')),
    # TNOIMOD 2: no correlation (RNOIC=0), every coefficient of the three noise factors changed,
    # bias-dependent series resistances, and the PMOS card.
    ('NQA_T2_UNCORR', 'NQA', dict(NOISE_N1, TNOIMOD='2', RNOIC='0')),
    ('NQA_T2_COEF', 'NQA', dict(NOISE_N1, TNOIMOD='2', **NOISE_T2_COEF)),
    ('NQA_T2_RDS1', 'NQA', dict(NOISE_N1, TNOIMOD='2', RDSMOD='1')),
    ('PQA_T2', 'PQA', dict(NOISE_N1, TNOIMOD='2')),
]


def read_card(name):
    """The (type, [(parameter, value)]) of a card file, in the card's order, LEVEL left out."""
    with open(os.path.join(HERE, name)) as f:
        lines = [l.strip() for l in f if l.strip() and not l.lstrip().startswith('*')]
    text = ' '.join(l[1:] if l.startswith('+') else l for l in lines)
    head = re.match(r'\.MODEL\s+(\S+)\s+(\S+)\s+(.*)', text, re.I)
    pairs = re.findall(r'([A-Za-z_][A-Za-z0-9_]*)\s*=\s*([^\s=]+)', head.group(3))
    return head.group(1).upper(), head.group(2).upper(), [(k.upper(), v) for k, v in pairs if k.upper() != 'LEVEL']


def write_variants():
    cards = {}
    for card in CARDS:
        name, kind, pairs = read_card(card)
        cards[name] = (kind, pairs, card)
    out = ['* Model variants of the BSIM4 tests, written by make_refs.py (python3 make_refs.py variants):',
           '* each is a whole copy of a card of this folder (n1.lib N1, p1.lib P1, nqa.lib NQA, pqa.lib PQA)',
           '* with the parameters named in its comment changed or added.']
    for name, base, changes in VARIANTS:
        kind, pairs, card = cards[base]
        values = dict(pairs)
        order = [k for k, _ in pairs] + [k for k in changes if k not in values]
        values.update(changes)
        out.append('* %s: %s of %s with %s' % (name, base, card, ' '.join('%s=%s' % kv for kv in changes.items())))
        out.append('.MODEL %s %s LEVEL=14' % (name, kind))
        line = '+'
        for k in order:
            item = ' %s=%s' % (k, values[k])
            if len(line) + len(item) > 100:
                out.append(line)
                line = '+'
            line += item
        out.append(line)
    with open(os.path.join(HERE, 'variants.lib'), 'w') as f:
        f.write('\n'.join(out) + '\n')


def fringe_stated(text):
    """The card file's text with CF stated on each MTRLMOD=1 .MODEL statement that gives none: the
    default 2 EPSROX eps0/pi ln(1 + 4e-7/TOXE) of the statement's EPSROX (3.9) and TOXE (3e-9)."""
    lines = text.split('\n')
    out = []
    i = 0
    while i < len(lines):
        end = i + 1
        if lines[i].lstrip().upper().startswith('.MODEL'):
            while end < len(lines) and lines[end].startswith('+'):
                end += 1
        statement = ' '.join(l[1:] if l.startswith('+') else l for l in lines[i:end])
        out += lines[i:end]
        if lines[i].lstrip().upper().startswith('.MODEL'):
            values = {k.upper(): v for k, v in re.findall(r'([A-Za-z_][A-Za-z0-9_]*)\s*=\s*([^\s=()]+)', statement)}
            if float(values.get('MTRLMOD', '0')) != 0 and 'CF' not in values:
                epsrox = float(values.get('EPSROX', '3.9'))
                toxe = float(values.get('TOXE', '3e-9'))
                cf = 2.0 * epsrox * 8.854214871e-12 * 0.3183098861837907 * math.log(1.0 + 4e-7 / toxe)
                out.append('+ CF=%.17g' % cf)
        i = end
    return '\n'.join(out)


def statements(text):
    """The fixture's lines with continuation lines joined (title first)."""
    joined = []
    for line in text.split('\n'):
        if line.startswith('+') and joined:
            joined[-1] += ' ' + line[1:]
        else:
            joined.append(line)
    return joined


def keyword(line):
    return line.split()[0].upper() if line.split() else ''


def printed(lines, analysis):
    items = []
    for line in lines:
        words = line.split()
        if keyword(line) == '.PRINT' and words[1].upper() == analysis:
            items += words[2:]
    return items


def vector(item):
    m = re.match(r'(IR|II|I|V)\((\w+)\)$', item, re.I)
    if not m:
        raise ValueError('cannot print %s' % item)
    kind, name = m.group(1).upper(), m.group(2).lower()
    return {'IR': 'real(i(%s))', 'II': 'imag(i(%s))', 'I': 'i(%s)', 'V': 'v(%s)'}[kind] % name


def run(deck, folder):
    with open(os.path.join(folder, 'deck.cir'), 'w') as f:
        f.write(deck)
    done = subprocess.run(['ngspice', '-b', 'deck.cir'], cwd=folder, capture_output=True, text=True, timeout=1200)
    log = done.stdout + done.stderr
    for line in log.split('\n'):
        if re.search(r'rror|arning|Timestep too small|singular', line):
            sys.stderr.write('  ngspice: %s\n' % line.strip())
    return log


def wrdata_rows(folder):
    with open(os.path.join(folder, 'ref.txt')) as f:
        return [' '.join(l.split()) for l in f if l.strip()]


def printed_rows(log):
    """The rows of ngspice's printed tables; a .PRINT too wide for one table comes in several, which
    are joined by their index (each repeats the scale column)."""
    rows = {}
    for line in log.split('\n'):
        if re.match(r'^\d+\t', line):
            words = line.split()
            index = int(words[0])
            if index in rows:
                rows[index] += words[2:]
            else:
                rows[index] = words[1:]
    return [' '.join(rows[i]) for i in sorted(rows)]


def reference(name, folder):
    with open(os.path.join(HERE, name + '.cir')) as f:
        lines = statements(f.read().rstrip('\n'))
    keys = [keyword(l) for l in lines]
    body = [l for l, k in zip(lines, keys) if k not in ('.PRINT', '.END')]
    control = ['.control', 'set wr_singlescale', 'set numdgt=15']
    if '.DC' in keys:
        items = printed(lines, 'DC')
        control += ['run', 'wrdata ref.txt ' + ' '.join(vector(i) for i in items), '.endc', '.end']
        run('\n'.join(body + control) + '\n', folder)
        how = ['the file without its .PRINT and .END lines, then a .control block: set wr_singlescale,',
               '  set numdgt=15, run, wrdata of ' + ' '.join(vector(i) for i in items) + '.',
               'Columns: the first sweep variable, then the printed currents (rows of the first sweep, one',
               '  block for each value of the second).']
        return items, how, wrdata_rows(folder)
    if '.NOISE' in keys:
        ac = lines[keys.index('.AC')].split()[1:]
        out, src = lines[keys.index('.NOISE')].split()[1:3]
        body = [l for l, k in zip(lines, keys) if k not in ('.PRINT', '.END', '.AC', '.NOISE')]
        command = 'noise %s %s %s' % (out.lower(), src.lower(), ' '.join(ac).lower())
        control += [command, 'setplot noise1', 'wrdata ref.txt onoise_spectrum inoise_spectrum', '.endc', '.end']
        run('\n'.join(body + control) + '\n', folder)
        how = ['the file without its .AC, .NOISE, .PRINT and .END lines, then a .control block: set',
               '  wr_singlescale, set numdgt=15, %s, setplot noise1,' % command,
               '  wrdata of onoise_spectrum inoise_spectrum.', 'Columns: F, ONOISE, INOISE.']
        return ['ONOISE', 'INOISE'], how, wrdata_rows(folder)
    if '.AC' in keys and lines[keys.index('.AC')].split()[1:3] in (['LIN', '1'], ['lin', '1']):
        ac = lines[keys.index('.AC')].split()[1:]
        items = printed(lines, 'AC')
        body = [l for l, k in zip(lines, keys) if k not in ('.PRINT', '.END', '.AC')]
        control += ['ac ' + ' '.join(ac).lower(), 'wrdata ref.txt ' + ' '.join(vector(i) for i in items), '.endc', '.end']
        run('\n'.join(body + control) + '\n', folder)
        how = ['the file without its .AC, .PRINT and .END lines, then a .control block: set wr_singlescale,',
               '  set numdgt=15, ac %s, wrdata of real(i(..)) of each IR(..) and imag(i(..)) of each' % ' '.join(ac).lower(),
               '  II(..) in the order of the .PRINT lines.',
               'Columns: the frequency, then the real or imaginary parts of the currents.']
        rows = wrdata_rows(folder)
        # wrdata writes the real frequency scale; the values are the parts asked for
        return items, how, rows
    if '.TRAN' in keys or '.AC' in keys:
        which = '.TRAN' if '.TRAN' in keys else '.AC'
        at = keys.index(which)
        extra = ['.options interp', '.width out=256'] if which == '.TRAN' else ['.width out=256']
        deck = lines[:at] + extra + lines[at:]
        log = run('\n'.join(deck) + '\n', folder)
        items = printed(lines, which[1:])
        how = ["%s before the %s line, then ngspice -b and the rows of its printed table" % (
            ' and '.join("'%s'" % e for e in extra), which),
               '  (the index column left out).',
               'Columns: %s, then the printed values%s.' % ('time' if which == '.TRAN' else 'frequency',
                                                          '' if which == '.TRAN' else ' (phases in radians)')]
        return items, how, printed_rows(log)
    raise ValueError('%s: no analysis' % name)


def make(name):
    folder = tempfile.mkdtemp(prefix='bsim4ref_')
    public = name.startswith(PUBLIC + '/')
    cards = [os.path.join(SHARED, c) for c in sorted(os.listdir(SHARED))] if public else [
        os.path.join(HERE, c) for c in CARDS + OWN_CARDS + ['variants.lib']]
    try:
        for card in cards:
            with open(card) as f:
                text = f.read()
            with open(os.path.join(folder, os.path.basename(card)), 'w') as f:
                f.write(fringe_stated(text))
        items, how, rows = reference(name, folder)
    finally:
        shutil.rmtree(folder)
    if not rows:
        raise RuntimeError('%s: ngspice printed nothing' % name)
    head = ['* %s of %s.cir computed by ngspice-39 (Debian package ngspice) with make_refs.py:' % (
        ' '.join(items), name)] + ['*   ' + h for h in how] + [
        '*   MTRLMOD=1 cards without CF state CF = 2 EPSROX eps0/pi ln(1 + 4e-7/TOXE) in the copies ngspice reads.']
    with open(os.path.join(HERE, name + '.ref'), 'w') as f:
        f.write('\n'.join(head + rows) + '\n')
    print('%s: %d rows' % (name, len(rows)))


def main(argv):
    if argv == ['variants']:
        write_variants()
        return 0
    names = argv or sorted(f[:-4] for f in os.listdir(HERE) if f.endswith('.cir'))
    if not argv and os.path.isdir(SHARED):
        names += sorted(PUBLIC + '/' + f[:-4] for f in os.listdir(os.path.join(HERE, PUBLIC)) if f.endswith('.cir'))
    elif not argv:
        print('%s is absent: the fixtures of %s are left as they are' % (SHARED, PUBLIC))
    for name in names:
        make(name)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
