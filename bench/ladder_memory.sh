#!/usr/bin/env bash
# Peak memory and time of the program on a long resistor ladder: a source, N series resistors of
# 1 ohm, every odd node a 1 pF capacitor to ground and every even node a 1 G resistor to ground, an
# operating point and a short transient. With ngspice installed the same netlist runs there too.
#   bench/ladder_memory.sh [ondrix program, default build-rel/ondrix] [sizes, default "100000 1000000"]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-rel/ondrix}")
sizes=${2:-100000 1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ladder() {  # size file
    awk -v n="$1" 'BEGIN {
        print "Ladder of " n " resistors"
        print "V1 N0 0 DC 1"
        for (i = 1; i <= n; i++) {
            printf "R%d N%d N%d 1\n", i, i - 1, i
            if (i % 2) printf "C%d N%d 0 1P\n", i, i
            else printf "RG%d N%d 0 1G\n", i, i
        }
        print ".OP"
        print ".TRAN 1N 5N"
        printf ".PRINT TRAN V(N1) V(N%d)\n", n
        print ".END"
    }' >"$2"
}

# ngspice: the same deck with a control block that saves the two printed nodes.
ngspice_deck() {  # size ours ngspice
    sed '/^\.END$/d; /^\.PRINT/d; /^\.OP$/d; /^\.TRAN/d' "$2" >"$3"
    printf '.save v(n1) v(n%d)\n.control\nop\ntran 1n 5n\n.endc\n.end\n' "$1" >>"$3"
}

measure() {  # command...; prints "seconds peak_KiB"
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >"$work/out.txt" 2>&1 || true
    tail -n 1 "$work/time.txt"
}

printf '%-10s %12s %12s %14s %14s\n' size ours_s ours_KiB ngspice_s ngspice_KiB
for n in $sizes; do
    ladder "$n" "$work/ladder.cir"
    echo "ladder.cir /T" >"$work/runs.bat"
    read -r seconds peak < <(cd "$work" && measure "$program" "@$work/runs.bat" "/ROOT:$work/root")
    grep -q "Total runs with Error/Warnings 0" "$work/runs.DOC" 2>/dev/null || echo "warning: the run of $n reported errors" >&2
    ng_seconds=- ng_peak=-
    if command -v ngspice >/dev/null; then
        ngspice_deck "$n" "$work/ladder.cir" "$work/ng.cir"
        read -r ng_seconds ng_peak < <(measure ngspice -b "$work/ng.cir")
    fi
    printf '%-10s %12s %12s %14s %14s\n' "$n" "$seconds" "$peak" "$ng_seconds" "$ng_peak"
done
