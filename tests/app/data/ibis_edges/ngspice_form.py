#!/usr/bin/env python3
# Rewrites a model library of the IBIS translator into a text that ngspice reads, for the reference
# numbers of ibis_edges_batch_test.cpp:
#   ngspice_form.py LIBRARY OUT
# - every triggered PWL source "Vname node 0 PWL NOBRKPNTS TRIGGER={expr} (t,y) ..." becomes a
#   timer node TTname, the time in ns since expr last turned true (a 1 F capacitor that a B source
#   keeps at time*1e9 while expr is false, with a time constant of 0.1 ps, and leaves alone while
#   it is true; a 1e15 ohm leak to -1000 V puts it 1000 ns back at an operating point where expr
#   holds), and a B source that gives the first point while expr is false, else pwl() of the
#   timer over the points (after the last point its last value);
# - V(XVKxx.VKxx) in the buffer subcircuits, the voltage of the coefficient source inside its
#   subcircuit, becomes the voltage of the node that the subcircuit call connects it to;
# - the test circuit at the library's end is left out.
import re
import sys

text = open(sys.argv[1]).read()
text = text.split('*** TEST CIRCUIT FOR DRIVING THE BUFFER.')[0]
lines = text.split('\n')
out = []
i = 0
while i < len(lines):
    m = re.match(r'^(V\w+) (\w+) 0 PWL NOBRKPNTS TRIGGER=\{(.*)\}\s*(.*)$', lines[i])
    if not m:
        out.append(lines[i])
        i += 1
        continue
    name, node, trigger, body = m.groups()
    i += 1
    while i < len(lines) and lines[i].startswith('+'):
        body += ' ' + lines[i][1:]
        i += 1
    points = re.findall(r'\(\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\)', body)
    args = []
    for t, y in points:
        args += ['%.12g' % (float(t) * 1e9), y]
    timer = 'TT' + name
    out += ['C_%s %s 0 1' % (timer, timer),
            'R_%s %s LEAK%s 1e15' % (timer, timer, name),
            'V_LEAK%s LEAK%s 0 -1000' % (name, name),
            'B_%s 0 %s I = ((%s) != 0) ? 0 : (time*1e9 - V(%s))*1e13' % (timer, timer, trigger, timer),
            'B%s %s 0 V = ((%s) != 0) ? pwl(time*1e9 - V(%s),' % (name, node, trigger, timer)]
    for k in range(0, len(args), 10):
        out.append('+ ' + ', '.join(args[k:k + 10]) + (',' if k + 10 < len(args) else ') : ' + points[0][1]))
text = '\n'.join(out)


def coefficient_nodes(match):
    block = match.group(0)
    nodes = dict(re.findall(r'^XVK(\w\w) \w+ (\w+) ', block, re.M))
    return re.sub(r'V\(XVK(\w\w)\.VK\1\)', lambda n: 'V(%s)' % nodes[n.group(1)], block)


text = re.sub(r'^\.SUBCKT (\w+) IN EN OUT VCC VEE.*?^\.ENDS \1$', coefficient_nodes, text, flags=re.M | re.S)
open(sys.argv[2], 'w').write(text)
