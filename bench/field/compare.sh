#!/usr/bin/env bash
# Runs the public test netlists kept beside the project (from the ngspice and Xyce test suites, see the
# origin comment at the top of each) through our program and through ngspice, and prints one row per
# netlist: the analysis, whether our program ran it (or the first error line of its batch report),
# the largest difference of any printed quantity relative to that quantity's range, and whether the
# two agree within the tolerance (1 % of the range for transients, 0.1 % for DC sweeps).
#   bench/field/compare.sh path/to/ondrix [netlist-name ...]
# The netlists are read from ../shared/testdata/field beside the repository's root, or from the
# folder FIELD_NETLISTS names; without that folder the script says so and exits with status 3.
# Needs ngspice (Debian package) and python3. Nothing is written outside a temporary folder; set
# KEEP=1 to keep it (its path is printed) for a look at the outputs and the ngspice decks; set
# TMAX=seconds to give both runs that maximum time step (the .TRAN line's fourth value), which shows
# whether a difference is the step accuracy of one of them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: $0 path/to/ondrix [netlist-name ...]"; exit 2; }
data=${FIELD_NETLISTS:-$here/../../../shared/testdata/field}
if [ ! -d "$data" ]; then
    echo "The folder of the field netlists is absent: $data"
    echo "Put the ng_*.cir and xy_*.cir netlists and ex2.lib there (the field/ folder of the public"
    echo "test data kept beside the project, ../shared/testdata/field), or name another folder that"
    echo "holds them with FIELD_NETLISTS=folder."
    exit 3
fi
data=$(cd "$data" && pwd)
ondrix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
[ -x "$ondrix" ] || { echo "$ondrix is not an executable"; exit 2; }
command -v ngspice >/dev/null || { echo "ngspice is not installed"; exit 2; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 2; }
timeout_s=${TIMEOUT:-600}

# Each netlist with the analysis compared: T (the .TRAN with its .PRINT TRAN items) or D (the .DC
# with its .PRINT DC items).
cases=(
    "ng_rtlinv D" "ng_schmitt T" "ng_mosamp T" "ng_mosmem T" "ng_fourbitadder T" "ng_rc T"
    "ng_rca3040 D" "ng_jfet D" "ng_lib_ex2a D" "ng_func D"
    "xy_pnp1 D" "xy_nmos1 D" "xy_mos3dc D" "xy_vreg D" "xy_schmitfast D" "xy_mosrect T"
    "xy_sandler23 T" "xy_vswitch T" "xy_fsources T" "xy_iexp T"
    "xy_arom T" "xy_gm1 T" "xy_gm17 T" "xy_gm19 T" "xy_gm2 T" "xy_gm3 T" "xy_jge T" "xy_mike2 T"
    "xy_rich3 T" "xy_todd3 T" "xy_e1480 T" "xy_g1310 T" "xy_mux8 T" "xy_pump T"
)

work=$(mktemp -d)
if [ "${KEEP:-0}" = 1 ]; then echo "outputs kept in $work"; else trap 'rm -rf "$work"' EXIT; fi

# The part in Python: "deck" writes the ngspice copy of a netlist, "row" compares the two outputs
# and prints the table row, "header" prints the table's head.
py() {
    python3 - "$@" <<'PYTHON'
import bisect, math, os, re, sys

TOLERANCE = {'T': 0.01, 'D': 0.001}
FLOOR = 1e-12   # the smallest range a difference is measured against (absolute)
SHIFT = 1e-3    # the time shift allowed for the second transient figure, a fraction of the span
ANALYSES = ('.op', '.ac', '.tran', '.dc', '.noise', '.tf', '.sens', '.pz', '.disto', '.four', '.pss')


def logical_lines(text):
    """The netlist as (first physical line index, joined text) with '+' continuations appended."""
    out = []
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith('+') and out and not out[-1].lstrip().startswith('*'):
            out[-1] = out[-1] + ' ' + stripped[1:]
        else:
            out.append(line)
    return out


def split_items(text):
    """Print items separated by blanks or commas outside parentheses and braces."""
    items, depth, word = [], 0, ''
    for ch in text:
        if ch in '({':
            depth += 1
        elif ch in ')}':
            depth -= 1
        if depth == 0 and (ch.isspace() or ch == ','):
            if word:
                items.append(word)
            word = ''
        else:
            word += ch
    if word:
        items.append(word)
    return items


def print_items(lines, analysis):
    kind = 'tran' if analysis == 'T' else 'dc'
    items = []
    for line in lines:
        words = line.split(None, 2)
        if len(words) >= 2 and words[0].lower() == '.print' and words[1].lower() == kind:
            items += split_items(words[2] if len(words) > 2 else '')
    return items


def switch_model(line):
    """A Xyce/PSpice VSWITCH or ISWITCH model as ngspice's SW or CSW model (ngspice has neither):
    the threshold halfway between the on and off values, no hysteresis."""
    m = re.match(r'\s*\.model\s+(\S+)\s+(vswitch|iswitch)\s*\(?(.*?)\)?\s*$', line, re.I)
    if not m:
        return line
    name, kind, rest = m.group(1), m.group(2).lower(), m.group(3)
    params = {k.lower(): v for k, v in re.findall(r'(\w+)\s*=\s*([^\s,()]+)', rest)}
    on, off = ('von', 'voff') if kind == 'vswitch' else ('ion', 'ioff')
    scale = {'f': 1e-15, 'p': 1e-12, 'n': 1e-9, 'u': 1e-6, 'm': 1e-3, 'k': 1e3, 'meg': 1e6, 'g': 1e9}

    def number(text, default):
        mm = re.match(r'([-+]?[\d.]+(?:e[-+]?\d+)?)(meg|[fpnumkg])?', text or '', re.I)
        if not mm:
            return default
        return float(mm.group(1)) * scale.get((mm.group(2) or '').lower(), 1.0)

    von = number(params.get(on), 1.0 if kind == 'vswitch' else 1e-3)
    voff = number(params.get(off), 0.0)
    ngname, thr, hys = ('sw', 'vt', 'vh') if kind == 'vswitch' else ('csw', 'it', 'ih')
    parts = ['%s=%.9g' % (thr, (von + voff) / 2), '%s=0' % hys]
    for key in ('ron', 'roff'):
        if key in params:
            parts.append('%s=%s' % (key, params[key]))
    return '.model %s %s(%s)' % (name, ngname, ' '.join(parts))


def ngspice_item(item):
    """A print item as an ngspice vector: the current of a non-source element is @name[i]."""
    m = re.match(r'^i\(\s*([^\s,()]+)\s*\)$', item, re.I)
    if m and m.group(1)[0].lower() not in 'veh':
        return '@%s[i]' % m.group(1).lower(), True
    return item, False


def deck(src, dst, analysis, outfile):
    lines = logical_lines(open(src, errors='replace').read())
    keep = '.tran' if analysis == 'T' else '.dc'
    items = print_items(lines, analysis)
    out = [lines[0]]
    in_control = False
    currents = False
    for line in lines[1:]:
        word = line.split()[0].lower() if line.split() else ''
        if word == '.control':
            in_control = True
        if in_control:
            if word == '.endc':
                in_control = False
            continue
        if word in ANALYSES and word != keep:
            out.append('*' + line)
        elif word in ('.print', '.plot', '.probe', '.end'):
            out.append('*' + line)
        elif word in ('.options', '.option', '.opt') and len(line.split()) > 1 and \
                line.split()[1].lower() in ('timeint', 'device', 'nonlin', 'nonlin-tran', 'output'):
            out.append('*' + line)   # Xyce's package-qualified options
        elif word == '.model':
            out.append(switch_model(line))
        else:
            out.append(line)
    vectors = []
    for item in items:
        vector, current = ngspice_item(item)
        vectors.append(vector)
        currents = currents or current
    if currents:
        out.append('.options savecurrents')
    out += ['.control', 'set wr_singlescale', 'set wr_vecnames', 'run',
            'wrdata %s %s' % (outfile, ' '.join(vectors)), 'quit', '.endc', '.end']
    open(dst, 'w').write('\n'.join(out) + '\n')


def set_tmax(path, tmax):
    """The netlist with the maximum step of its .TRAN line set: .TRAN tstep tstop tstart tmax [UIC]."""
    lines = open(path, errors='replace').read().splitlines()
    for i, line in enumerate(lines):
        words = line.split()
        if words and words[0].lower() == '.tran' and len(words) >= 3:
            uic = [w for w in words[3:] if w.lower() == 'uic']
            numbers = [w for w in words[3:] if w.lower() != 'uic']
            lines[i] = ' '.join(words[:3] + [numbers[0] if numbers else '0', tmax] + uic)
    open(path, 'w').write('\n'.join(lines) + '\n')


def our_tables(path):
    """The 'Waveform Values' tables of a numeric output: (headers, rows)."""
    tables = []
    try:
        text = open(path, errors='replace').read()
    except OSError:
        return tables
    title = 'Waveform Values\n===============\n'
    at = text.find(title)
    while at >= 0:
        body = text[at + len(title):].split('\n')
        headers = body[0].split()
        rows = []
        for line in body[2:]:
            words = line.split()
            if not words:
                break
            try:
                row = [float(w) for w in words]
            except ValueError:
                break
            if len(row) != len(headers):
                break
            rows.append(row)
        tables.append((headers, rows))
        at = text.find(title, at + 1)
    return tables


def ngspice_table(path):
    try:
        lines = open(path, errors='replace').read().split('\n')
    except OSError:
        return None, []
    headers = lines[0].split() if lines else []
    rows = []
    for line in lines[1:]:
        words = line.split()
        if not words:
            continue
        try:
            rows.append([float(w) for w in words])
        except ValueError:
            continue
    return headers, rows


def first_match(path, pattern):
    try:
        for line in open(path, errors='replace'):
            m = re.search(pattern, line)
            if m:
                return m.group(1).strip()
    except OSError:
        pass
    return None


def scale_of(values):
    """What a difference is measured against: the range, or the largest magnitude where the range is
    below 0.1 % of it (constant outputs, one-point sweeps), never less than FLOOR."""
    if not values:
        return FLOOR, 'range'
    low, high = min(values), max(values)
    big = max(abs(low), abs(high))
    if high - low >= 1e-3 * big:
        return max(high - low, FLOOR), 'range'
    return max(big, FLOOR), 'value'


def interpolate(times, ng, c, t):
    k = bisect.bisect_right(times, t)
    if k <= 0:
        return ng[0][c]
    if k >= len(times):
        return ng[-1][c]
    ta, tb = times[k - 1], times[k]
    va, vb = ng[k - 1][c], ng[k][c]
    return va if tb == ta else va + (vb - va) * (t - ta) / (tb - ta)


def compare_tran(ours, ng):
    """Largest |ours - ngspice| / scale over our print times, ngspice interpolated linearly; and
    the same where ngspice's curve may be shifted in time by up to SHIFT of the printed span (the
    distance to the band of values it takes within that window)."""
    headers, rows = ours[0]
    times = [r[0] for r in ng]
    t0, t1 = times[0], times[-1]
    slack = 1e-9 * max(abs(t1), 1e-30)
    tau = SHIFT * (rows[-1][0] - rows[0][0])
    worst = (0.0, '', 0.0, 'range')
    worst_shifted = 0.0
    for c in range(1, len(headers)):
        window = [r[c] for r in ng if rows[0][0] - slack <= r[0] <= rows[-1][0] + slack]
        scale, kind = scale_of(window)
        for r in rows:
            t, a = r[0], r[c]
            if t < t0 - slack or t > t1 + slack:
                continue
            e = abs(a - interpolate(times, ng, c, t)) / scale
            if e > worst[0] or not worst[1]:
                worst = (e, headers[c], t, kind)
            lo, hi = bisect.bisect_left(times, t - tau), bisect.bisect_right(times, t + tau)
            band = [interpolate(times, ng, c, t - tau), interpolate(times, ng, c, t + tau)]
            band += [ng[k][c] for k in range(lo, hi)]
            e = max(0.0, min(band) - a, a - max(band)) / scale
            worst_shifted = max(worst_shifted, e)
    return worst, worst_shifted


def compare_dc(ours, ng):
    """Tables of ours against ngspice's blocks (a block starts where the swept value returns to its
    first value), rows matched by the swept value."""
    blocks = []
    for r in ng:
        if blocks and abs(r[0] - blocks[-1][0][0]) > 1e-9 * (1 + abs(r[0])):
            blocks[-1].append(r)
        else:
            blocks.append([r])
    if len(ours) != len(blocks):
        return None, 'ours has %d curves, ngspice %d' % (len(ours), len(blocks))
    headers = ours[0][0]
    worst = (0.0, '', 0.0, 'range')
    missing = 0
    for c in range(1, len(headers)):
        scale, kind = scale_of([r[c] for b in blocks for r in b])
        for (h, rows), block in zip(ours, blocks):
            for b in block:
                match = [r for r in rows if abs(r[0] - b[0]) <= 1e-6 * (abs(b[0]) + 1e-3)]
                if not match:
                    missing += 1
                    continue
                e = abs(match[0][c] - b[c]) / scale
                if e > worst[0] or not worst[1]:
                    worst = (e, headers[c], b[0], kind)
    return worst, missing


def origin_of(path):
    """The repository and path named by the netlist's '* Origin:' line."""
    text = first_match(path, r'^\*\s*Origin:\s*(.*)$') or '?'
    m = re.match(r'(\w+)[^,]*,\s*(\S+)', text)
    return '%s %s' % (m.group(1), m.group(2)) if m else text


def row(args):
    name, analysis, ours_dir, ng_dir, rc_ours, rc_ng = args
    doc = os.path.join(ours_dir, name + '.DOC')
    error = first_match(doc, r'^\S+\.cir\s+Error\s+(.*)$')
    warning = first_match(doc, r'^\S+\.cir\s+Warning\s+(?:Warning\s+)?(.*)$')
    status = 'ran'
    if rc_ours == '124':
        status = 'timed out'
    elif error:
        status = 'refused: ' + error
    ours = our_tables(os.path.join(ours_dir, name + ('.TNO' if analysis == 'T' else '.DNO')))
    headers, ng = ngspice_table(os.path.join(ng_dir, name + '.data'))
    diff, where, shifted, verdict = '-', '-', '-', '-'
    tolerance = TOLERANCE[analysis]
    if not ng:
        why = first_match(os.path.join(ng_dir, name + '.log'), r'((?:[Ee]rror|ERROR).*)$')
        verdict = 'no ngspice data' + (': ' + why if why else '')
    elif not ours or not ours[0][1]:
        verdict = 'no output of ours' if status == 'ran' else 'refused'
    elif len(ours[0][0]) != len(headers):
        verdict = 'columns differ (ours %d, ngspice %d)' % (len(ours[0][0]), len(headers))
    elif analysis == 'T':
        (e, quantity, at, kind), e_shifted = compare_tran(ours, ng)
        diff = '%.3g %%' % (100 * e) + (' of value' if kind == 'value' else '')
        where = '%s at t=%.4g' % (quantity, at)
        shifted = '%.3g %%' % (100 * e_shifted)
        verdict = 'agree' if e <= tolerance else \
            'agree within shift' if e_shifted <= tolerance else 'DISAGREE'
    else:
        worst, missing = compare_dc(ours, ng)
        if worst is None:
            verdict = missing
        else:
            e, quantity, at, kind = worst
            diff = '%.3g %%' % (100 * e) + (' of value' if kind == 'value' else '')
            where = '%s at %.4g' % (quantity, at)
            verdict = 'agree' if e <= tolerance and not missing else 'DISAGREE'
            if missing:
                verdict += ' (%d points missing in ours)' % missing
    print('| %-16s | %-48s | %-4s | %-10s | %-15s | %-22s | %-9s | %s |' % (
        name, origin_of(os.path.join(ours_dir, name + '.cir')), 'TRAN' if analysis == 'T' else 'DC',
        'ran' if status == 'ran' else 'refused' if error else status, diff, where, shifted, verdict))
    notes = []
    if error:
        notes.append('refused: ' + error)
    if warning:
        notes.append('warning: ' + warning)
    notes = [n.replace(ours_dir + os.sep, '') for n in notes]
    if notes:
        with open(os.path.join(os.path.dirname(ours_dir), 'notes.txt'), 'a') as f:
            f.write('%s: %s\n' % (name, '; '.join(notes)))


def header():
    print('| %-16s | %-48s | %-4s | %-10s | %-15s | %-22s | %-9s | %s |' % (
        'netlist', 'origin', 'kind', 'ours', 'largest diff', 'where', 'shifted', 'verdict'))
    print('|%s|%s|%s|%s|%s|%s|%s|%s|' % ('-' * 18, '-' * 50, '-' * 6, '-' * 12, '-' * 17, '-' * 24,
                                          '-' * 11, '-' * 9))


command = sys.argv[1]
if command == 'deck':
    deck(*sys.argv[2:6])
elif command == 'tmax':
    set_tmax(*sys.argv[2:4])
elif command == 'row':
    row(sys.argv[2:8])
elif command == 'header':
    header()
PYTHON
}

selected=("$@")
echo "ours: $ondrix"
echo "netlists: $data"
echo "ngspice: $(ngspice --version 2>/dev/null | grep -m1 -o 'ngspice-[0-9.]*')"
echo "largest diff: the largest |ours - ngspice| over every printed quantity and point, relative to"
echo "  that quantity's range in ngspice's run (its largest magnitude where the range is below 0.1 % of"
echo "  it); transients at our print times with ngspice interpolated linearly, DC at every swept value"
echo "shifted: the same for transients where ngspice's curve may also move in time by 0.1 % of the span"
echo "verdict: agree when the largest diff is within 1 % (TRAN) or 0.1 % (DC); 'agree within shift'"
echo "  when only the shifted figure is"
echo
py header
for entry in "${cases[@]}"; do
    read -r name analysis <<<"$entry"
    if [ ${#selected[@]} -gt 0 ] && ! printf '%s\n' "${selected[@]}" | grep -qx "$name"; then
        continue
    fi
    if [ ! -f "$data/$name.cir" ]; then
        echo "| $name: $data/$name.cir is absent |"
        continue
    fi
    ours=$work/ours/$name ng=$work/ng/$name
    mkdir -p "$ours" "$ng"
    cp "$data/$name.cir" "$ours/"
    cp "$data/$name.cir" "$ng/"
    for lib in "$data"/*.lib "$data"/*.inc "$data"/*.mod; do
        [ -e "$lib" ] && cp "$lib" "$ours/" && cp "$lib" "$ng/"
    done
    if [ -n "${TMAX:-}" ] && [ "$analysis" = T ]; then
        py tmax "$ours/$name.cir" "$TMAX"
        py tmax "$ng/$name.cir" "$TMAX"
    fi
    # ngspice: the netlist with the other analyses and the print lines commented out and a control
    # block that writes the printed quantities (wrdata) at every point it computed.
    py deck "$ng/$name.cir" "$ng/$name.ng.cir" "$analysis" "$name.data"
    (cd "$ng" && timeout "$timeout_s" ngspice -b "$name.ng.cir" >"$name.log" 2>&1)
    rc_ng=$?
    # Ours: a batch file of this one circuit; it writes $name.DOC and $name.TNO or $name.DNO.
    echo "$name.cir /$analysis" >"$ours/$name.bat"
    (cd "$ours" && timeout "$timeout_s" "$ondrix" "@$name.bat" >stdout.txt 2>&1)
    rc_ours=$?
    py row "$name" "$analysis" "$ours" "$ng" "$rc_ours" "$rc_ng"
done
if [ -s "$work/ours/notes.txt" ]; then
    echo
    echo "First error or warning in the batch report of ours:"
    sed 's/^/  /' "$work/ours/notes.txt"
fi
