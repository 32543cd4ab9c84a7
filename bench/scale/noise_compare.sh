#!/usr/bin/env bash
# The noise analysis of a 50-transistor amplifier over 1,001 frequencies, through our program
# ("/A" with .NOISE and .PRINT NOISE) and through ngspice's noise analysis: CPU seconds, peak memory
# and the output noise at the last frequency of both.
#   bench/scale/noise_compare.sh ONDRIX [STAGES, default 50 | FAMILY:SIZE]
# FAMILY:SIZE takes a gen.py family with a .NOISE line instead (noiseopamp:200: the op-amp chain).
# The amplifier: STAGES common-emitter stages in cascade, each biased by a divider, degenerated to a
# gain of about -1 (RC = RE) so that the cascade neither overflows nor vanishes, coupled by 1 uF,
# with flicker noise in the transistors.
set -euo pipefail
ondrix=$(realpath "$1")
stages=${2:-50}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pair_report.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

if [[ $stages == *:* ]]; then
    python3 "$here/gen.py" "${stages%%:*}" "${stages#*:}" > case.cir
else
awk -v n="$stages" 'BEGIN {
    print "Cascade of " n " common-emitter stages"
    print "VCC VCC 0 DC 12"
    print "VIN IN 0 DC 0 AC 1"
    print "RSIG IN N0 1K"
    for (i = 1; i <= n; i++) {
        printf "C%d N%d B%d 1U\n", i, i - 1, i
        printf "RA%d VCC B%d 47K\nRB%d B%d 0 10K\n", i, i, i, i
        printf "RC%d VCC N%d 2.2K\nRE%d E%d 0 2.2K\n", i, i, i, i
        printf "Q%d N%d B%d E%d QN\n", i, i, i, i
    }
    print ".MODEL QN NPN(IS=1E-14 BF=120 VAF=80 RB=100 RE=1 RC=10 CJE=10P CJC=4P TF=0.4N KF=1E-15 AF=1.1)"
    print ".AC DEC 100 1 10G"
    printf ".NOISE V(N%d) VIN\n", n
    print ".PRINT NOISE ONOISE INOISE"
    print ".END"
}' > case.cir
fi
out=$(sed -n 's/^\.NOISE V(\([^)]*\)).*/\1/p' case.cir)
input=$(sed -n 's/^\.NOISE V([^)]*) *\([^ ]*\).*/\1/p' case.cir)
sweep=$(sed -n 's/^\.AC //p' case.cir)

echo "case.cir /A" > case.bat
measure ours "$ondrix" @case.bat
ours_last=$(awk '/Waveform Values/ {t = 1} t && /^ *[0-9]/ {last = $2} END {print last}' case.ANO)

sed -e '/^\.AC/d' -e '/^\.NOISE/d' -e '/^\.PRINT/d' -e '/^\.END/d' case.cir > ng.cir
cat >> ng.cir <<NG
.control
noise V($out) $input $sweep
rusage all
setplot noise1
print onoise_spectrum[length(onoise_spectrum)-1]
.endc
.END
NG
measure ng ngspice -b ng.cir
ng_last=$(sed -n 's/^onoise_spectrum\[.*\] = //p' ng.log | tail -1)

report "ONOISE last" "$ours_last" "$ng_last"
