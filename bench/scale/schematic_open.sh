#!/usr/bin/env bash
# Opening a schematic of N resistors in the desktop program: from main to the idle main frame with
# the circuit's window painted (bench_gui_startup), on Qt's offscreen platform. Each resistor is a
# part of its own with its node names; the parts stand in rows of 150 so that every position lies
# within the range a circuit file keeps (a file beyond it would be reported as repaired).
#
#   bench/scale/schematic_open.sh build-rel/bench/bench_gui_startup            # 2000 20000
#   bench/scale/schematic_open.sh build-rel/bench/bench_gui_startup 5000
#
# Prints N, the start-up stages of bench_gui_startup and the CPU seconds (user + system) of the run.
set -euo pipefail
program=$(realpath "${1:?usage: schematic_open.sh BENCH_GUI_STARTUP [N...]}")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2000 20000)
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for n in "${sizes[@]}"; do
    python3 -c "
import sys
n = int(sys.argv[1])
for i in range(1, n + 1):
    print(f'Resistor R{i} N{i} N{i + 1} 1K')" "$n" > "$work/big.txt"
    python3 "$here/scripts/make_schematic.py" "$work/big.txt" "$work/big.cir" --columns 150 2> /dev/null
    result=$(cd "$work" && python3 - "$program" <<'PY'
import resource, subprocess, sys
out = subprocess.run([sys.argv[1], "big.cir"], check=True, capture_output=True, text=True).stdout.strip()
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{out} cpu_s={usage.ru_utime + usage.ru_stime:.2f}")
PY
)
    echo "$n $result"
done
