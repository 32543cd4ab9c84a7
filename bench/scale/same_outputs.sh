#!/usr/bin/env bash
# Whether two builds of the program write the same outputs for the hierarchy cases of
# hierarchy_scaling.sh and for the circuits with subcircuits among tests/app/data:
#
#   bench/scale/same_outputs.sh BEFORE AFTER [KIND:SIZE | FILE.cir ...]
#   RUN=/A ONLY=1 bench/scale/same_outputs.sh BEFORE AFTER mesh.cir acopamp.cir
#
# Each circuit runs once under each program (its folder copied, `ondrix @run.bat` with the line
# `CIRCUIT /T`; RUN gives another analysis switch, such as /A), and every file the run wrote is
# compared byte for byte, except the lines that carry times or dates of the run. A FILE.cir argument
# adds that circuit; ONLY=1 leaves out the circuits of the test data. Prints one line per circuit
# ("same" or the files that differ) and exits 1 when any differs.
set -euo pipefail
before=$(realpath "${1:?usage: same_outputs.sh BEFORE AFTER [KIND:SIZE...]}")
after=$(realpath "${2:?usage: same_outputs.sh BEFORE AFTER [KIND:SIZE...]}")
shift 2
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(tree:6 flat:6 chain:200 chain:400)
switch=${RUN:-/T}
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../../tests/app/data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The circuits: the generated hierarchies, then every circuit of the test data that calls or
# defines a subcircuit.
mkdir -p "$work/gen"
files=()
for item in "${cases[@]}"; do
    if [[ $item == *.cir ]]; then
        files+=("$(realpath "$item")")
        continue
    fi
    kind=${item%%:*}
    size=${item##*:}
    python3 - "$kind" "$size" > "$work/gen/${kind}_${size}.cir" <<'PY'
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
# The innermost resistor by its whole path: a leaf of a tree, the last level's of a chain.
deep = {'tree': ['X1'] + ['X2' if i % 2 else 'X1' for i in range(n)], 'chain': ['X1'] * (n + 1)}.get(kind)
out += ['.TRAN 1N 2N', '.PRINT TRAN I(V1)' + (f" I({'.'.join(deep)}.R1)" if deep else ''), '.END']
print('\n'.join(out))
PY
done
circuits=()
for file in "$work"/gen/*.cir; do [ -e "$file" ] && circuits+=("$file"); done
circuits+=("${files[@]}")
if [ "${ONLY:-0}" != 1 ]; then
    while IFS= read -r file; do circuits+=("$file"); done < <(grep -rliE '^[[:space:]]*(x|\.subckt)' "$data" --include='*.cir' | sort)
fi

# The outputs of one run, without the lines that name the run's time.
run() {
    local program=$1 circuit=$2 into=$3
    mkdir -p "$into"
    cp -rp "$(dirname "$circuit")/." "$into/"
    find "$into" -type f -exec touch -d 2000-01-01 {} +
    touch "$into/.start"
    printf '%s %s\n' "$(basename "$circuit")" "$switch" > "$into/run.bat"
    (cd "$into" && timeout 120 "$program" @run.bat > "$into/.stdout" 2>&1) || true
    find "$into" -type f -newer "$into/.start" ! -name run.bat | sort
}

# A file (of the run in folder $2) without what differs from run to run: lines naming times or
# dates, the CPU seconds of the batch report's rows (written with three decimals), the folder.
steady() {
    grep -avE '[0-9]+:[0-9]{2}:[0-9]{2}|[Tt]ime[s]? *[:=]|CPU|[0-9.]+ *(s|sec|seconds)\b' "$1" | sed "s|$2|DIR|g" |
        if [[ $1 == *.DOC ]]; then sed -E 's/\b[0-9]+\.[0-9]{3}\b/t/g'; else cat; fi
}

differ=0
n=0
for circuit in "${circuits[@]}"; do
    n=$((n + 1))
    a="$work/a$n" b="$work/b$n"
    run "$before" "$circuit" "$a" > "$work/list_a"
    run "$after" "$circuit" "$b" > "$work/list_b"
    bad=()
    while IFS= read -r file; do
        rel=${file#"$a"/}
        other="$b/$rel"
        if [ ! -f "$other" ]; then
            bad+=("$rel (missing)")
        elif ! cmp -s <(steady "$file" "$a") <(steady "$other" "$b"); then
            bad+=("$rel")
        fi
    done < "$work/list_a"
    name=${circuit#"$data"/}
    name=${name#"$work"/gen/}
    if [ ${#bad[@]} -eq 0 ]; then
        echo "$name: same ($(wc -l < "$work/list_a") files)"
    else
        echo "$name: differs: ${bad[*]}"
        differ=1
    fi
done
exit $differ
