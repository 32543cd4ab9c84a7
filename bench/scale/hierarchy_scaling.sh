#!/usr/bin/env bash
# Subcircuit expansion of deep hierarchies, timed through `ondrix @run.bat` with the line
# `CIRCUIT /T` (a 2 ns transient of resistors on one source):
#   tree D    a binary tree of subcircuits D levels deep, one resistor at each of its 2^D leaves
#   flat D    the same 2^D resistors without subcircuits
#   chain N   N nested calls, each subcircuit calling the next, one resistor in the last
#
#   bench/scale/hierarchy_scaling.sh build-rel/ondrix                       # the cases below
#   bench/scale/hierarchy_scaling.sh build-rel/ondrix tree:16 flat:16 chain:5000
#
# Prints the case, the CPU seconds (user + system) and the peak memory of the run. A tree should
# take a small multiple of its flat twin; a chain's time grows with its names, which are as long as
# the chain is deep.
set -euo pipefail
program=$(realpath "${1:?usage: hierarchy_scaling.sh ONDRIX [KIND:SIZE...]}")
shift
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(tree:14 flat:14 chain:1000 chain:3000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for item in "${cases[@]}"; do
    kind=${item%%:*}
    size=${item##*:}
    python3 - "$kind" "$size" > "$work/h.cir" <<'PY'
import sys
kind, n = sys.argv[1], int(sys.argv[2])
out = [f'{kind} {n}', 'V1 IN 0 DC 1']
if kind == 'tree':
    out.append('X1 IN 0 T0')
    for level in range(n):
        out += [f'.SUBCKT T{level} A B', f'X1 A B T{level + 1}', f'X2 A B T{level + 1}', '.ENDS']
    out += [f'.SUBCKT T{n} A B', 'R1 A B 1MEG', '.ENDS']
elif kind == 'flat':
    out += [f'R{i} IN 0 1MEG' for i in range(2 ** n)]
elif kind == 'chain':
    out.append('X1 IN 0 C0')
    for level in range(n):
        out += [f'.SUBCKT C{level} A B', f'X1 A B C{level + 1}', '.ENDS']
    out += [f'.SUBCKT C{n} A B', 'R1 A B 1K', '.ENDS']
else:
    sys.exit(f'unknown kind {kind}')
out += ['.TRAN 1N 2N', '.PRINT TRAN I(V1)', '.END']
print('\n'.join(out))
PY
    printf 'h.cir /T\n' > "$work/run.bat"
    (cd "$work" && python3 - "$program" "$item" <<'PY'
import resource, subprocess, sys
subprocess.run([sys.argv[1], "@run.bat"], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{sys.argv[2]} {usage.ru_utime + usage.ru_stime:.2f} s {usage.ru_maxrss / 1024:.0f} MB")
PY
)
done
