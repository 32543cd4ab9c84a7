#!/usr/bin/env bash
# Time and peak memory of the program on long and deep texts whose cost once grew quadratically
# with their size: deep brackets in a value, long sign runs, long .PRINT lines of equal items and
# of unknown names, nested performance functions. Each case's size doubles from its base so that
# the growth shows (linear: the time doubles with the size).
#   bench/long_texts.sh [ondrix program, default build-bench/ondrix]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-bench/ondrix}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

repeat() { python3 -c "import sys; sys.stdout.write(sys.argv[1] * int(sys.argv[2]))" "$1" "$2"; }
circuit() {  # name size
    local n=$2
    case $1 in
    brackets) printf 'brackets\nV1 1 0 DC 1\nR1 1 0 {%s2K%s}\n.TRAN 1U 2U\n.PRINT TRAN I(R1)\n.END\n' \
        "$(repeat '(' "$n")" "$(repeat ')' "$n")" ;;
    signs) printf 'signs\nV1 1 0 DC 1\nR1 1 0 {1K%s}\n.TRAN 1U 2U\n.PRINT TRAN I(R1)\n.END\n' "$(repeat '- -1' "$n")" ;;
    equal) printf 'equal\nV1 1 0 DC 2\nR1 1 0 1K\n.TRAN 1U 2U\n.PRINT TRAN%s\n.END\n' "$(repeat ' V(1)' "$n")" ;;
    unknown) printf 'unknown\nV1 1 0 DC 1\nR1 1 0 1K\n.TRAN 1U 2U\n.PRINT TRAN%s\n.END\n' \
        "$(python3 -c "import sys; print(''.join(' V(N%d)' % i for i in range(int(sys.argv[1]))))" "$n")" ;;
    performance) printf 'performance\nV1 1 0 SIN(0 1 1K)\nR1 1 0 1K\n.TRAN 1U 5U\n.PRINT TRAN %sV(1)%s\n.END\n' \
        "$(repeat 'PP(' "$n")" "$(repeat ')' "$n")" ;;
    esac
}

printf '%-12s %10s %10s %12s\n' case size seconds peak_KiB
for entry in brackets:25000 signs:12500 equal:5000 unknown:1250 performance:4; do
    name=${entry%%:*}
    base=${entry##*:}
    for factor in 1 2 4; do
        size=$((base * factor))
        circuit "$name" "$size" >"$work/$name.cir"
        echo "$name.cir /T" >"$work/runs.bat"
        /usr/bin/time -f '%e %M' -o "$work/time.txt" "$program" "@$work/runs.bat" >/dev/null 2>&1 || true
        # The last line: time puts a line about a failing exit status before it.
        read -r seconds peak < <(tail -n 1 "$work/time.txt")
        printf '%-12s %10d %10s %12s\n' "$name" "$size" "$seconds" "$peak"
    done
done
