#!/bin/sh
# The reference harmonics of the two stages of make_fixtures.py: ngspice (Debian's) runs a 2 ms
# (20 period) transient of each stage at each input level and its .four gives the harmonics of the
# last period. Writes <stage>.four: per input level a row of the level and the magnitudes (V, peak)
# of harmonics 1 to 5.
# Then ce_stage_noise.ref: the output noise of the common-emitter stage across its load (V(OUT)),
# integrated over the harmonic distortion run's default Noise Frequency Range (1 Hz to 100 kHz) by
# ngspice's noise analysis (onoise_total, V RMS).
# Usage: make_reference.sh (in this folder; needs ngspice)
set -e
work=$(mktemp -d)
for name in ce_stage cs_stage; do
  echo "* ngspice -b <$name netlist of make_reference.sh> (.options reltol=1e-6 method=gear; .tran 20n 2m 0 20n; .four 10k V(OUT))" > $name.four
  echo "* level H1 H2 H3 H4 H5" >> $name.four
done
stage() {
  if [ "$1" = ce_stage ]; then
    cat <<NET
V1 IN 0 SIN(0 $2 10k)
C1 IN B 10u
RB1 VCC B 100k
RB2 B 0 22k
RC VCC C 4.7k
RE E 0 1k
CE E 0 1m
CO C OUT 10u
RL OUT 0 10k
VCC VCC 0 12
Q1 C B E QN
.model QN NPN (BF=100 IS=1e-14 VAF=100)
NET
  else
    cat <<NET
V1 IN 0 SIN(0 $2 10k)
VG G0 0 2.5
RG G0 G 10k
C1 IN G 10u
RD VDD D 5k
CO D OUT 10u
RL OUT 0 100k
RS S 0 1k
VDD VDD 0 10
M1 D G S 0 MN
.model MN NMOS (LEVEL=1 VTO=1 KP=2m)
NET
  fi
}
for run in "ce_stage 2e-3" "ce_stage 4e-3" "ce_stage 8e-3" "ce_stage 16e-3" \
           "cs_stage 50e-3" "cs_stage 100e-3" "cs_stage 200e-3" "cs_stage 400e-3"; do
  set -- $run
  { echo "* $1 $2"; stage $1 $2
    printf '.options reltol=1e-6 method=gear\n.tran 20n 2m 0 20n\n.four 10k V(OUT)\n.end\n'; } > $work/net.cir
  ngspice -b $work/net.cir 2>/dev/null |
    awk -v l=$2 '/^ *[1-5] +[0-9]+ +[-0-9.e+]+/ && NF >= 6 { h[$1] = $3 }
                 END { printf "%s %s %s %s %s %s\n", l, h[1], h[2], h[3], h[4], h[5] }' >> $1.four
done
{ echo "* ce_stage 0"; stage ce_stage 0 | sed 's/^V1 IN 0 SIN(0 0 10k)/V1 IN 0 SIN(0 1m 10k) AC 1/'
  printf '.control\nnoise v(out) v1 dec 200 1 100k\nsetplot noise2\nprint onoise_total\n.endc\n.end\n'; } > $work/net.cir
{ echo "* ngspice -b <ce_stage netlist of make_reference.sh> (V1 with AC 1; noise v(out) v1 dec 200 1 100k; print onoise_total of plot noise2)"
  echo "* onoise_total: the RMS output noise across RL over 1 Hz to 100 kHz, V"
  ngspice -b $work/net.cir 2>/dev/null | awk '/^onoise_total/ { print "onoise_total", $3 }'; } > ce_stage_noise.ref
rm -r $work
