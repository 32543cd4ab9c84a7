#!/usr/bin/env bash
# The cost of a Monte Carlo run against the single runs it stands for, and the memory it keeps per
# case. The circuit is the 100-transistor inverter chain of gen.py (MOSFET level 1) with a lot
# tolerance on both models' threshold voltages and a device tolerance on their transconductances:
#   start     a run of one resistor: the program's start, reading and ending, the least of three
#   plain     one transient run of the chain (no .MC), the least of three
#   mc N      the same transient as a Monte Carlo run of N cases (.MC N TRAN V(N50) YMAX)
#
#   bench/scale/monte_carlo_cost.sh build-rel/ondrix                 # 100, 300 and 1,000 cases
#   bench/scale/monte_carlo_cost.sh build-rel/ondrix 1000
#
# Prints the CPU seconds (user + system) and the peak memory of every run, then per Monte Carlo
# run its cost against N plain runs (each of which also starts the program and reads the circuit),
# against N plain runs less their start ("runs only"), and the memory it adds per case over the
# plain run.
set -euo pipefail
program=$(realpath "${1:?usage: monte_carlo_cost.sh ONDRIX [CASES...]}")
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100 300 1000)
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/gen.py" inv 100 | sed -e 's/VTO=0.8 /VTO=0.8 LOT=5% /' -e 's/VTO=-0.9 /VTO=-0.9 LOT=5% /' \
    -e 's/KP=60U /KP=60U DEV=2% /' -e 's/KP=25U /KP=25U DEV=2% /' > "$work/plain.cir"
grep -q 'LOT=5%' "$work/plain.cir" || { echo "monte_carlo_cost.sh: the models of gen.py changed" >&2; exit 1; }

measure() {  # measure NAME: CPU seconds and peak kB of `ondrix @NAME.bat`
    printf '%s.cir /T\n' "$1" > "$work/$1.bat"
    (cd "$work" && python3 "$here/cputime.py" "$work/$1.time" 3600 "$program" "@$1.bat" > /dev/null 2>&1) || true
    if grep -q "status\|signal" "$work/$1.time"; then
        echo "monte_carlo_cost.sh: $1 failed: $(tail -1 "$work/$1.time")" >&2
        exit 1
    fi
    read -r user system peak < "$work/$1.time"
    python3 -c "print(f'{$user + $system:.3f} {$peak}')"
}

printf 'start\nV1 1 0 1\nR1 1 0 1K\n.TRAN 1N 2N\n.PRINT TRAN V(1)\n.END\n' > "$work/start.cir"
least() {  # least NAME: the least CPU seconds of three runs and that run's peak kB
    local best="" best_peak="" seconds peak
    for _ in 1 2 3; do
        read -r seconds peak < <(measure "$1")
        if [ -z "$best" ] || python3 -c "import sys; sys.exit(not ($seconds < $best))"; then best=$seconds; best_peak=$peak; fi
    done
    echo "$best $best_peak"
}
read -r start _ < <(least start)
read -r best plain_peak < <(least plain)
printf 'start    %8.3f s\n' "$start"
printf 'plain    %8.3f s %8.1f MB\n' "$best" "$(python3 -c "print($plain_peak / 1024)")"
for n in "${counts[@]}"; do
    sed "s/^\.END\$/.MC $n TRAN V(N50) YMAX SEED=7\n.END/" "$work/plain.cir" > "$work/mc$n.cir"
    read -r seconds peak < <(measure "mc$n")
    python3 - "$n" "$seconds" "$peak" "$best" "$plain_peak" "$start" <<'PY'
import sys
n, seconds, peak, plain, plain_peak, start = (float(a) for a in sys.argv[1:])
print(f"mc {int(n):<5} {seconds:8.3f} s {peak / 1024:8.1f} MB   {seconds / (n * plain):.3f} x {int(n)} plain runs, "
      f"{(seconds - start) / (n * (plain - start)):.3f} x their runs only, {(peak - plain_peak) / n:.1f} kB a case")
PY
done
