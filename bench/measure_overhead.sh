#!/usr/bin/env bash
# What .MEASURE statements add to a large transient run: an RC pulse train of about 10^6 time
# points with 20 printed curves, run by `ondrix @file` once as it is and once with 20 measures of
# every kind (MAX/MIN/PP/AVG/RMS/INTEG over windows, TRIG/TARG, WHEN, FIND ... AT, DERIV, PARAM).
# Prints both run times (CPU time, the least of REPEAT runs each, so that other work on the machine
# counts less) and the share the measures add.
#
#   bench/measure_overhead.sh [BUILD_DIR] [REPEAT]     (BUILD_DIR defaults to build-rel)
set -euo pipefail
build=${1:-build-rel}
repeat=${2:-3}
program=$(cd "$build" && pwd)/ondrix
[ -x "$program" ] || { echo "no $program: cmake --build $build --target ondrix" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

write_circuit() {   # $1 file, $2 with measures (0/1)
    {
        echo "RC pulse train, 10^6 points"
        echo "V1 IN 0 PULSE(0 1 0 1u 1u 49u 100u)"
        for i in $(seq 1 20); do
            echo "R$i IN N$i $((i * 50))"
            echo "C$i N$i 0 10n"
        done
        # 1 s at a maximum step of 1 us: about 10^6 accepted points.
        echo ".TRAN 1u 1 0 1u"
        printf ".PRINT TRAN"
        for i in $(seq 1 20); do printf " V(N%d)" "$i"; done
        echo
        if [ "$2" = 1 ]; then
            cat <<'EOF'
.MEASURE TRAN m1 MAX V(N1)
.MEASURE TRAN m2 MIN V(N2) FROM=0.1 TO=0.9
.MEASURE TRAN m3 PP V(N3)
.MEASURE TRAN m4 AVG V(N4)
.MEASURE TRAN m5 RMS V(N5) FROM=0.2
.MEASURE TRAN m6 INTEG V(N6) TO=0.5
.MEASURE TRAN m7 TRIG V(N7) VAL=0.1 RISE=100 TARG V(N7) VAL=0.9 RISE=100
.MEASURE TRAN m8 TRIG V(N8) VAL=0.5 RISE=1 TARG V(N8) VAL=0.5 RISE=LAST
.MEASURE TRAN m9 WHEN V(N9)=0.5 FALL=5000
.MEASURE TRAN m10 FIND V(N10) WHEN V(N11)=0.3 CROSS=LAST
.MEASURE TRAN m11 FIND V(N11) AT=0.5
.MEASURE TRAN m12 DERIV V(N12) AT=0.25
.MEASURE TRAN m13 WHEN V(N13)=V(N14) RISE=10
.MEASURE TRAN m14 MAX V(N14)-V(N15)
.MEASURE TRAN m15 AVG V(N15) FROM=0.5 TO=0.6
.MEASURE TRAN m16 RMS V(N16)
.MEASURE TRAN m17 PP V(N17) FROM=0.9
.MEASURE TRAN m18 INTEG V(N18)
.MEASURE TRAN m19 PARAM m1-m3
.MEASURE TRAN m20 WHEN V(N20)=m4 RISE=3
EOF
        fi
        echo ".END"
    } > "$1"
}

best_time() {   # $1 circuit name (in $work): the least CPU time (user + system) of $repeat runs, seconds
    local best=""
    for _ in $(seq 1 "$repeat"); do
        echo "$1.cir /T" > "$work/$1.bat"
        local t
        t=$(cd "$work" && { TIMEFORMAT='%3U %3S'; time "$program" "@$1.bat" > /dev/null 2>&1 || true; } 2>&1 |
            awk '{print $1 + $2}')
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    echo "$best"
}

write_circuit "$work/plain.cir" 0
write_circuit "$work/measured.cir" 1
plain=$(best_time plain)
measured=$(best_time measured)
grep -A22 "^Measurement Values" "$work/measured.TNO" || echo "(no measurement values written)"
printf "without measures: %.3f s CPU\nwith 20 measures: %.3f s CPU\nadded: %.1f %%\n" "$plain" "$measured" \
    "$(echo "($measured - $plain) * 100 / $plain" | bc -l)"
