#!/usr/bin/env bash
# Rename Components on schematics of N resistors in a chain (each a part of its own, its nodes
# named by grid texts, the value of every tenth naming the part before it), timed through the
# batch line `big.cir /RENAME "Left to Right"` of `ondrix @run.bat /SAVE` (the renamed circuit is
# saved).
#
#   bench/scale/rename_scaling.sh build-rel/ondrix                 # 5000 20000 60000
#   bench/scale/rename_scaling.sh build-rel/ondrix 1000 100000
#
# Prints N and the CPU seconds (user + system) of the whole batch run, which reads, renames and
# writes the circuit back; the time should grow about linearly with N.
set -euo pipefail
program=$(realpath "${1:?usage: rename_scaling.sh ONDRIX [N...]}")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(5000 20000 60000)
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in "${sizes[@]}"; do
    python3 - "$n" > "$work/big.txt" <<'EOF'
import sys
n = int(sys.argv[1])
for i in range(1, n + 1):
    # Every tenth resistor's value names the one before it, so that the texts follow the renaming.
    value = f'"R{i - 1}*2"' if i % 10 == 0 else "1K"
    print(f"Resistor R{n + 1 - i} N{i} N{i + 1} {value}")
EOF
    python3 "$here/scripts/make_schematic.py" "$work/big.txt" "$work/big.cir" > /dev/null
    printf 'big.cir /RENAME "Left to Right"\n' > "$work/run.bat"
    seconds=$(cd "$work" && python3 - "$program" <<'EOF'
import resource, subprocess, sys
subprocess.run([sys.argv[1], "@run.bat", "/SAVE"], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{usage.ru_utime + usage.ru_stime:.2f}")
EOF
)
    echo "$n $seconds"
done
