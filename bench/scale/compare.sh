#!/usr/bin/env bash
# Times transient runs of large generated circuits (gen.py) in our program and in ngspice and prints
# one row per case: CPU time and peak memory of both with their ratios (ours / ngspice), both
# simulators' iteration and time-point counts, how far apart the last printed values are, and
# whether each run finished. Then, per circuit family, how CPU time grows with size.
#   bench/scale/compare.sh path/to/ondrix [family:size ...]
# Families: inv, adder, ecl, rcmesh (see gen.py). Needs ngspice (Debian package) and python3; CPU
# time and peak memory come from cputime.py (to the microsecond). Each run is limited to TIMEOUT
# seconds (600). UIC=1 adds UIC to every .TRAN line.
# REPEAT=N runs each case N times, the two programs alternating, and keeps each program's fastest
# run (the usual way to time on a machine that other work disturbs). NG_THREADS=N sets ngspice's
# num_threads (its OpenMP device loads: the CPU time of its threads counts; 1 compares one core with
# one core). OPTIONS="TRTOL=7.02 ..." adds that .OPTIONS line to every netlist, for both programs (a
# time-step count is read from several such nearby settings, see README.md). PIN=N runs both
# programs on processor N alone (taskset): on a machine shared with other work, runs that stay on one
# core vary less.
# Nothing is written outside a temporary folder; KEEP=1 keeps it (its path is printed).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: $0 path/to/ondrix [family:size ...]"; exit 2; }
ondrix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
[ -x "$ondrix" ] || { echo "$ondrix is not an executable"; exit 2; }
command -v ngspice >/dev/null || { echo "ngspice is not installed"; exit 2; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 2; }
timeout_s=${TIMEOUT:-600}
repeat=${REPEAT:-1}
uic=()
[ "${UIC:-0}" = 1 ] && uic=(--uic)
pin=()
if [ -n "${PIN:-}" ]; then
    command -v taskset >/dev/null || { echo "PIN needs taskset (util-linux)"; exit 2; }
    pin=(taskset -c "$PIN")
fi

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(inv:100 inv:1000 inv:5000 adder:896 adder:7168 ecl:150 ecl:600
                                 ecl:2000 rcmesh:10000)

work=$(mktemp -d)
if [ "${KEEP:-0}" = 1 ]; then echo "outputs kept in $work"; else trap 'rm -rf "$work"' EXIT; fi

# The part in Python: "deck" writes the ngspice copy of a netlist, "header" prints the table's head,
# "row" reads both runs' outputs, prints the row and keeps it for "summary", which prints the growth
# exponents.
py() {
    python3 - "$@" <<'PYTHON'
import json, math, os, re, sys


def read(path):
    try:
        return open(path, errors='replace').read()
    except OSError:
        return ''


def print_node(lines):
    """The node of the single .PRINT TRAN V(node) line."""
    for line in lines:
        m = re.match(r'\s*\.print\s+tran\s+v\(\s*([^\s()]+)\s*\)', line, re.I)
        if m:
            return m.group(1)
    raise SystemExit('no .PRINT TRAN V(node) line')


def deck(src, dst):
    """The netlist for ngspice: the .PRINT and .END lines become a control block that runs the
    .TRAN, prints the run statistics and the printed node's last value, time and range. Only that
    node is saved, as our program keeps only what it prints."""
    lines = read(src).splitlines()
    node = print_node(lines).lower()
    v = 'v(%s)' % node
    out = [l for l in lines if not re.match(r'\s*\.(print|end)\b', l, re.I)]
    threads = os.environ.get('NG_THREADS', '')
    out += ['.save %s' % v, '.control', 'set numdgt=12']
    out += ['set num_threads=%d' % int(threads)] if threads else []
    out += ['run', 'rusage all',
            'let bench_last = %s[length(%s)-1]' % (v, v),
            'let bench_time = time[length(time)-1]',
            'let bench_max = vecmax(%s)' % v,
            'let bench_min = vecmin(%s)' % v,
            'print bench_last bench_time bench_max bench_min',
            '.endc', '.end']
    open(dst, 'w').write('\n'.join(out) + '\n')


def run_time(path):
    """(cpu seconds, peak MB, exit text) from cputime.py's output."""
    text = read(path).strip().splitlines()
    cpu = peak = None
    exit_text = ''
    for line in text:
        m = re.match(r'^([\d.]+) ([\d.]+) (\d+)$', line.strip())
        if m:
            cpu = float(m.group(1)) + float(m.group(2))
            peak = int(m.group(3)) / 1024.0
        elif 'signal' in line or 'status' in line:
            exit_text = line.strip()
    return cpu, peak, exit_text


def status_of(rc, exit_text, error):
    if rc == 124:
        return 'timed out'
    if 'signal' in exit_text:
        return 'crashed: ' + exit_text
    if rc > 128:
        return 'crashed: signal %d' % (rc - 128)
    if error:
        return 'failed: ' + error
    return 'ran'


def ours(folder, rc):
    doc = read(os.path.join(folder, 'case.DOC')).splitlines()
    r = {'it': None, 'sol': None, 'rej': None, 'note': '', 'error': ''}
    for line in doc:
        words = line.split()
        if len(words) >= 6 and words[0] == 'case.cir' and words[1] == '/T':
            try:
                r['it'], r['rej'], r['sol'] = int(words[3]), int(words[4]), int(words[5])
            except ValueError:
                pass
        elif not r['note'] and ('Error' in line or 'Warning' in line) \
                and not line.startswith('Total runs with'):
            r['note'] = re.sub(r'^case\.cir\s+', '', line.strip())
            if 'Error' in line:
                r['error'] = r['note']
    r['time'] = r['last'] = None
    tno = read(os.path.join(folder, 'case.TNO'))
    at = tno.rfind('Waveform Values')
    if at >= 0:
        for line in tno[at:].splitlines()[4:]:
            words = line.split()
            try:
                row = [float(w) for w in words]
            except ValueError:
                break
            if len(row) < 2:
                break
            r['time'], r['last'] = row[0], row[-1]
    r['cpu'], r['mb'], exit_text = run_time(os.path.join(folder, 'ours.time'))
    error = r['error']
    if not error and rc not in (0, 124) and 'signal' not in exit_text:
        error = 'exit status %d' % rc
    if not error and rc == 0 and (r['it'] is None or r['last'] is None):
        error = 'no statistics line or no values in the output'
    r['status'] = status_of(rc, exit_text, error)
    return r


def ngspice(folder, rc):
    log = read(os.path.join(folder, 'ng.log'))
    r = {'error': ''}
    for key, pattern in (('it', r'^Total iterations = (\d+)'),
                         ('tran_it', r'^Transient iterations = (\d+)'),
                         ('acc', r'^Accepted timepoints = (\d+)'),
                         ('rej', r'^Rejected timepoints = (\d+)')):
        m = re.search(pattern, log, re.M)
        r[key] = int(m.group(1)) if m else None
    for key in ('last', 'time', 'max', 'min'):
        m = re.search(r'^bench_%s = (\S+)' % key, log, re.M)
        r[key] = float(m.group(1)) if m else None
    r['note'] = ''
    for line in log.splitlines():
        # (the "Circuit:" line echoes the title, whose words are no message)
        if not line.startswith('Circuit:') and re.search(r'rror|failed|Timestep too small', line):
            r['note'] = re.sub(r'^Trying gmin = +\S+ +', '', line.strip())
            break
    r['cpu'], r['mb'], exit_text = run_time(os.path.join(folder, 'ng.time'))
    # ngspice -b ends with status 1 also after a good run, so its status is read from the log. A
    # failed gmin or source step on the way to an operating point that was then found is a note;
    # an error, a time step too small or a run that printed no final value is a failure.
    finished = r['last'] is not None and r['acc'] is not None
    error = ''
    if rc != 124:
        if r['note'] and (not finished or re.search(r'rror|Timestep too small', r['note'])):
            error = r['note']
        elif not finished:
            error = 'no final value printed'
    r['error'] = error
    r['status'] = status_of(rc, exit_text, error)
    return r


def final_difference(o, n):
    """|ours - ngspice| at the end of the run over the larger of ngspice's final magnitude and the
    range of the node over its run."""
    if o['last'] is None or n['last'] is None:
        return None
    scale = max(abs(n['last']), (n['max'] or 0) - (n['min'] or 0), 1e-12)
    return abs(o['last'] - n['last']) / scale


COLUMNS = [('family', '%-7s'), ('size', '%6s'), ('ours_s', '%8s'), ('ng_s', '%8s'),
           ('time_x', '%7s'), ('ours_MB', '%8s'), ('ng_MB', '%8s'), ('mem_x', '%6s'),
           ('ours_it', '%8s'), ('ours_sol', '%8s'), ('ours_rej', '%8s'), ('ng_it', '%8s'),
           ('ng_acc', '%8s'), ('ng_rej', '%6s'), ('final_diff', '%10s'), ('status', '%s')]


def emit(values):
    print(' '.join(fmt % v for (_, fmt), v in zip(COLUMNS, values)), flush=True)


def fnum(x, fmt):
    return '-' if x is None else fmt % x


def ratio(a, b, a_status='ran', b_status='ran', bound=True):
    """a / b when both runs finished; with bound, a limit when one of them timed out (its time
    is a lower bound of what it would have taken)."""
    if a is None or b is None or b <= 0 or a <= 0:
        return '-'
    if a_status == 'ran' and b_status == 'ran':
        return '%.2f' % (a / b)
    if bound and a_status == 'ran' and b_status == 'timed out':
        return '<%.2f' % (a / b)
    if bound and a_status == 'timed out' and b_status == 'ran':
        return '>%.2f' % (a / b)
    return '-'


def row(folder, family, ours_rc, ng_rc, results):
    o, n = ours(folder, int(ours_rc)), ngspice(folder, int(ng_rc))
    m = re.search(r'^\* devices (\d+)', read(os.path.join(folder, 'case.cir')), re.M)
    size = int(m.group(1)) if m else 0
    diff = final_difference(o, n)
    status = []
    if o['status'] == 'ran' and n['status'] == 'ran':
        status.append('ran')
    else:
        status.append('ours ' + o['status'])
        status.append('ngspice ' + n['status'])
    if o['note'] and not o['error']:
        status.append('ours: ' + o['note'])
    if n['note'] and not n['error']:
        status.append('ngspice: ' + n['note'])
    if o['time'] is not None and n['time'] is not None and \
            abs(o['time'] - n['time']) > 1e-6 * max(abs(n['time']), 1e-30):
        status.append('last times differ: %g / %g' % (o['time'], n['time']))
    emit([family, size, fnum(o['cpu'], '%.3f'), fnum(n['cpu'], '%.3f'),
          ratio(o['cpu'], n['cpu'], o['status'], n['status']),
          fnum(o['mb'], '%.1f'), fnum(n['mb'], '%.1f'),
          ratio(o['mb'], n['mb'], o['status'], n['status'], bound=False),
          fnum(o['it'], '%d'), fnum(o['sol'], '%d'), fnum(o['rej'], '%d'),
          fnum(n['it'], '%d'), fnum(n['acc'], '%d'), fnum(n['rej'], '%d'),
          fnum(diff, '%.2e'), '; '.join(status)])
    with open(results, 'a') as f:
        f.write(json.dumps({'family': family, 'size': size,
                            'ours': o['cpu'] if o['status'] == 'ran' else None,
                            'ngspice': n['cpu'] if n['status'] == 'ran' else None}) + '\n')


def summary(results):
    rows = [json.loads(l) for l in read(results).splitlines() if l.strip()]
    families = []
    for r in rows:
        if r['family'] not in families:
            families.append(r['family'])
    lines = []
    for family in families:
        done = sorted((r['size'], r['ours'], r['ngspice']) for r in rows
                      if r['family'] == family and r['ours'] is not None
                      and r['ngspice'] is not None and r['size'] > 0)
        if len(done) < 2 or done[0][0] == done[-1][0]:
            continue
        # The whole range, then each step between sizes: at the smallest sizes the start-up of
        # either program weighs in, and a faster start steepens the whole range's slope.
        spans = [(done[0], done[-1])]
        if len(done) > 2:
            spans += [(a, b) for a, b in zip(done, done[1:]) if a[0] != b[0]]
        for (s1, o1, n1), (s2, o2, n2) in spans:
            slope = lambda a, b: math.log(max(b, 1e-6) / max(a, 1e-6)) / math.log(s2 / s1)
            lines.append('%-7s %6d .. %-6d  ours %5.2f   ngspice %5.2f'
                         % (family, s1, s2, slope(o1, o2), slope(n1, n2)))
    if lines:
        print('\nGrowth of CPU time with size (slope of log time over log size):')
        for line in lines:
            print(line)


command = sys.argv[1]
if command == 'deck':
    deck(sys.argv[2], sys.argv[3])
elif command == 'fastest':
    # The run of least CPU time among the repeated ones stands for the case.
    runs = [path for path in sys.argv[3:] if run_time(path)[0] is not None]
    if runs:
        open(sys.argv[2], 'w').write(read(min(runs, key=lambda path: run_time(path)[0])))
elif command == 'header':
    emit([name for name, _ in COLUMNS])
elif command == 'row':
    row(*sys.argv[2:7])
elif command == 'summary':
    summary(sys.argv[2])
PYTHON
}

echo "ours: $ondrix"
echo "ngspice: $(ngspice --version 2>/dev/null | grep -o 'ngspice-[0-9.]*' | head -n 1)"
py header
results=$work/results.jsonl
for case in "${cases[@]}"; do
    family=${case%%:*} size=${case##*:}
    folder=$work/${family}_$size
    mkdir -p "$folder"
    if ! python3 "$here/gen.py" "$family" "$size" "${uic[@]}" >"$folder/case.cir"; then
        echo "$case: gen.py refused it"
        continue
    fi
    [ -n "${OPTIONS:-}" ] && sed -i "2a .OPTIONS $OPTIONS" "$folder/case.cir"
    # Ours: a batch of this one circuit, the report case.DOC and the values case.TNO beside it.
    echo "case.cir /T" >"$folder/case.bat"
    py deck "$folder/case.cir" "$folder/ng.cir"
    for ((run = 1; run <= repeat; ++run)); do
        (cd "$folder" && "$here/cputime.py" "ours.time.$run" "$timeout_s" "${pin[@]}" "$ondrix" @case.bat >ours.log 2>&1)
        ours_rc=$?
        (cd "$folder" && "$here/cputime.py" "ng.time.$run" "$timeout_s" "${pin[@]}" ngspice -b ng.cir >ng.log 2>&1)
        ng_rc=$?
        [ "$ours_rc" = 0 ] || break
    done
    py fastest "$folder/ours.time" "$folder"/ours.time.*
    py fastest "$folder/ng.time" "$folder"/ng.time.*
    py row "$folder" "$family" "$ours_rc" "$ng_rc" "$results"
done
py summary "$results"
