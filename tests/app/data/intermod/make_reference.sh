#!/bin/sh
# The reference spectra of the two-tone runs of the common-emitter and the common-source stage of
# make_fixtures.py: ngspice (Debian's) runs a 2 ms transient (4 common periods of F1 = 10 kHz and
# F2 = 12 kHz, both tones of the F2 level) of each stage at each level, and its fourier command
# takes the last common period (0.5 ms, lines 2 kHz apart). Writes <stage>.four: per level a row of
# the level and the output's magnitudes (V, peak) at F1, F2, F2-F1, 2F2-F1, 2F1-F2 and F1+F2.
# Usage: make_reference.sh (in this folder; needs ngspice)
set -e
work=$(mktemp -d)
for name in ce_stage cs_stage; do
  echo "* ngspice -b <$name netlist of make_reference.sh> (.options reltol=1e-6 method=gear; tran 20n 2m 0 20n; set nfreqs=12 fourgridsize=8192; fourier 2k v(out))" > $name.four
  echo "* level F1 F2 F2-F1 2F2-F1 2F1-F2 F1+F2" >> $name.four
done
stage() {
  if [ "$1" = ce_stage ]; then
    cat <<NET
V1 IN X SIN(0 $2 10k)
V2 X 0 SIN(0 $2 12k)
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
V1 IN X SIN(0 $2 10k)
V2 X 0 SIN(0 $2 12k)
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
for run in "ce_stage 2e-3" "ce_stage 4e-3" "ce_stage 8e-3" \
           "cs_stage 50e-3" "cs_stage 100e-3" "cs_stage 200e-3"; do
  set -- $run
  { echo "* $1 $2"; stage $1 $2
    printf '.options reltol=1e-6 method=gear\n.control\nset nfreqs=12\nset fourgridsize=8192\ntran 20n 2m 0 20n\nfourier 2k v(out)\n.endc\n.end\n'; } > $work/net.cir
  ngspice -b $work/net.cir 2>/dev/null |
    awk -v l=$2 '/^ *[0-9]+ +[0-9]+ +[-0-9.e+]+ / && NF >= 6 { h[$1] = $3 }
                 END { printf "%s %s %s %s %s %s %s\n", l, h[5], h[6], h[1], h[7], h[4], h[11] }' >> $1.four
done
rm -r $work
