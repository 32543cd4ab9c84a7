#!/usr/bin/env bash
# The AC analysis of a large RC mesh (gen.py acmesh, default 10000 nodes, 1001 frequencies), or of
# another gen.py AC family given as FAMILY:SIZE, through our program ("/A") and through ngspice: CPU
# seconds, peak memory and the printed node's magnitude at the last frequency of both.
#
#   bench/scale/ac_compare.sh build-rel/ondrix [NODES | FAMILY:SIZE]
#   PER_DECADE=1000 bench/scale/ac_compare.sh build-rel/ondrix acopamp:200
set -euo pipefail
ondrix=$(realpath "$1")
nodes=${2:-10000}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pair_report.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
if [[ $nodes == *:* ]]; then
    python3 "$here/gen.py" "${nodes%%:*}" "${nodes#*:}" > case.cir
else
    python3 "$here/gen.py" acmesh "$nodes" > case.cir
fi
far=$(sed -n 's/^\.PRINT AC VM(\([^)]*\)).*/\1/p' case.cir)

echo "case.cir /A" > case.bat
measure ours "$ondrix" @case.bat
ours_last=$(awk '/Waveform Values/ {t = 1} t && /^ *[0-9]/ {last = $2} END {print last}' case.ANO)

sed -e '/^\.PRINT/d' -e '/^\.END/d' case.cir > ng.cir
cat >> ng.cir <<NG
.save v($far)
.control
run
rusage all
print vm($far)[length(vm($far))-1]
.endc
.END
NG
measure ng ngspice -b ng.cir
ng_last=$(sed -n 's/^vm(.*)\[.*\] = //p' ng.log | tail -1)

report "|V(far)| last" "$ours_last" "$ng_last"
