#!/usr/bin/env bash
# Dynamic DC on a drawn circuit of STAGES bipolar common-emitter stages (200 transistors unless told):
# each stage has its base divider RBk (47k from VCC) and RGk (10k to ground), its collector
# resistor RCk (4.7k) and emitter resistor REk (1k), and drives the next stage's base through 100k
# (so that an edit of the first stage moves every stage after it). The schematic is written by
# scripts/make_schematic.py; bench_dynamic_dc turns the mode on, edits RB1 again and again and
# prints the time from each edit to the page painted with its new values.
#
#   bench/scale/dynamic_dc.sh build-rel/bench/bench_dynamic_dc          # 200 stages, 20 edits
#   bench/scale/dynamic_dc.sh build-rel/bench/bench_dynamic_dc 50 10
set -euo pipefail
program=$(realpath "${1:?usage: dynamic_dc.sh BENCH_DYNAMIC_DC [STAGES [EDITS]]}")
stages=${2:-200}
edits=${3:-20}
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

python3 - "$stages" > "$work/stages.txt" <<'PY'
import sys
n = int(sys.argv[1])
print('V VCC VCC 0 "DC 12"')
for k in range(1, n + 1):
    print(f'Resistor RB{k} VCC B{k} 47K')
    print(f'Resistor RG{k} B{k} 0 10K')
    print(f'Resistor RC{k} VCC C{k} 4.7K')
    print(f'Resistor RE{k} E{k} 0 1K')
    print(f'NPN Q{k} C{k} B{k} E{k} QN')
    if k < n:
        print(f'Resistor RL{k} C{k} B{k + 1} 100K')
print('.MODEL QN NPN (IS=1E-15 BF=150 VAF=80 RB=50 CJE=1P CJC=0.5P)')
PY
python3 "$here/scripts/make_schematic.py" "$work/stages.txt" "$work/stages.cir" --columns 24 2> "$work/make.log" || { cat "$work/make.log" >&2; exit 1; }
(cd "$work" && "$program" stages.cir "$edits")
