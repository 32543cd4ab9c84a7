#!/bin/sh
# Makes the schematic fixtures of this folder from their descriptions (.net) with
# scripts/make_schematic.py, and the closed-form tables of the three-pole loop.
# With --check it writes them into a temporary folder and compares them with the files kept here
# (exit 1 when any differs). The ngspice references are made by make_opamp_refs.py (needs ngspice).
set -e
here=$(cd "$(dirname "$0")" && pwd)
maker="$here/../../../../scripts/make_schematic.py"
out="$here"
if [ "$1" = "--check" ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi
cd "$here"
for loop in two_pole_loop opamp_loop; do
    python3 "$maker" "$loop.net" "$out/$loop.cir"
    python3 "$maker" "$loop.net" "$out/${loop}_middlebrook.cir" --set Stability.Method=Middlebrook
done
python3 "$maker" function_loop.net "$out/function_loop.cir"
(cd "$out" && python3 "$here/two_pole_loop_analytic.py" >/dev/null)
if [ "$out" != "$here" ]; then
    status=0
    for f in two_pole_loop.cir two_pole_loop_middlebrook.cir opamp_loop.cir opamp_loop_middlebrook.cir function_loop.cir \
             two_pole_loop.ref two_pole_loop_margins.ref; do
        cmp -s "$out/$f" "$here/$f" || { echo "differs: $f"; status=1; }
    done
    exit $status
fi
