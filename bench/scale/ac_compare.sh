#!/usr/bin/env bash
# The AC analysis of a large RC mesh (gen.py acmesh, default 10000 nodes, 1001 frequencies) through
# our program ("/A") and through ngspice: CPU seconds, peak memory and the far corner's magnitude at
# the last frequency of both.
#
#   bench/scale/ac_compare.sh build-rel/ondrix [NODES]
set -euo pipefail
ondrix=$(realpath "$1")
nodes=${2:-10000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$here/gen.py" acmesh "$nodes" > case.cir
far=$(sed -n 's/^\.PRINT AC VM(\([^)]*\)).*/\1/p' case.cir)

echo "case.cir /A" > case.bat
/usr/bin/time -f "%U %S %M" -o ours.time "$ondrix" @case.bat > /dev/null 2>&1 || true
read -r user sys rss < <(tail -1 ours.time)
ours_cpu=$(echo "$user + $sys" | bc)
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
/usr/bin/time -f "%U %S %M" -o ng.time ngspice -b ng.cir > ng.log 2>&1 || true
read -r nuser nsys nrss < <(tail -1 ng.time)
ng_cpu=$(echo "$nuser + $nsys" | bc)
ng_last=$(sed -n 's/^vm(.*)\[.*\] = //p' ng.log | tail -1)

printf "%-10s %10s %10s %14s\n" "" "CPU s" "peak MB" "|V(far)| last"
printf "%-10s %10.2f %10.1f %14s\n" ours "$ours_cpu" "$(echo "$rss / 1024" | bc -l)" "$ours_last"
printf "%-10s %10.2f %10.1f %14s\n" ngspice "$ng_cpu" "$(echo "$nrss / 1024" | bc -l)" "$ng_last"
printf "ratio (ours / ngspice): CPU %.2f, memory %.2f\n" "$(echo "$ours_cpu / $ng_cpu" | bc -l)" \
    "$(echo "$rss / $nrss" | bc -l)"
