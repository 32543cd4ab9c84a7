#!/usr/bin/env bash
# Times whole transient runs of the same netlists in this program and in ngspice and prints the
# ratios (ours / ngspice) of run time and peak memory, with both simulators' accepted and rejected
# time-point counts. Needs a Release build with -DONDRIX_BUILD_BENCH=ON (bench_transient_run) and
# ngspice (Debian package).
#   bench/transient/compare.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-bench}
runner=$build/bench/bench_transient_run
[ -x "$runner" ] || { echo "build $runner first (cmake -DCMAKE_BUILD_TYPE=Release -DONDRIX_BUILD_BENCH=ON)"; exit 2; }
command -v ngspice >/dev/null || { echo "ngspice is not installed"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An N-section RC ladder driven by a pulse; the last node is the output.
ladder() {
    local n=$1 f=$work/ladder_$1.cir
    {
        echo "RC ladder of $n sections"
        echo "V1 N0 0 PULSE(0 1 0 10n 10n 5u 10u)"
        for ((i = 1; i <= n; i++)); do
            echo "R$i N$((i - 1)) N$i 10"
            echo "C$i N$i 0 1p"
        done
        echo ".TRAN 10n 20u 0 10n"
        echo ".END"
    } >"$f"
    echo "$f"
}

# ngspice: the same netlist with a control block that saves one node and prints its statistics.
ngspice_run() {
    local cir=$1 out=$2 deck=$work/ng_$(basename "$1")
    sed '/^\.END$/d' "$cir" >"$deck"
    printf '.save v(%s)\n.control\nrun\nrusage all\n.endc\n.end\n' "$out" >>"$deck"
    /usr/bin/time -f "peak_kb=%M" ngspice -b "$deck" >"$work/ng.log" 2>&1 || true
    local t acc rej kb
    t=$(awk -F'= ' '/^Transient analysis time/ {print $2}' "$work/ng.log")
    acc=$(awk -F'= ' '/^Accepted timepoints/ {print $2}' "$work/ng.log")
    rej=$(awk -F'= ' '/^Rejected timepoints/ {print $2}' "$work/ng.log")
    kb=$(sed -n 's/^peak_kb=//p' "$work/ng.log")
    echo "$t $kb $acc $rej"
}

ours_run() {
    local line
    line=$("$runner" "$1" "$2")
    local t kb acc rej
    t=$(sed -n 's/.*time_s=\([^ ]*\).*/\1/p' <<<"$line")
    kb=$(sed -n 's/.*peak_kb=\([^ ]*\).*/\1/p' <<<"$line")
    acc=$(sed -n 's/.*accepted=\([^ ]*\).*/\1/p' <<<"$line")
    rej=$(sed -n 's/.*rejected=\([^ ]*\).*/\1/p' <<<"$line")
    echo "$t $kb $acc $rej"
}

printf '%-14s %10s %10s %8s %10s %10s %8s %11s %11s\n' case ours_s ngspice_s time_x ours_kb ng_kb mem_x ours_acc/rej ng_acc/rej
compare() {
    local name=$1 cir=$2 out=$3
    read -r ot ok oa orj < <(ours_run "$cir" "$out")
    read -r nt nk na nr < <(ngspice_run "$cir" "$out")
    printf '%-14s %10.3f %10.3f %8.2f %10d %10d %8.2f %11s %11s\n' "$name" "$ot" "$nt" \
        "$(awk -v a="$ot" -v b="$nt" 'BEGIN{print (b > 0 ? a / b : 0)}')" "$ok" "$nk" \
        "$(awk -v a="$ok" -v b="$nk" 'BEGIN{print (b > 0 ? a / b : 0)}')" "$oa/$orj" "$na/$nr"
}

compare rc_pulse "$here/rc_pulse.cir" out
compare bridge "$here/bridge.cir" out
compare ring5 "$here/ring5.cir" n1
compare ring51 "$here/ring51.cir" n1
for n in 100 1000 10000; do
    compare "ladder_$n" "$(ladder $n)" "n$n"
done
