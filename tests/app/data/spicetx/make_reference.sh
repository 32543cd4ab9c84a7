#!/bin/sh
# Makes mixed_spice3.ref: ngspice-39 runs the SPICE3 translation of mixed.cir (written by
# `ondrix @file` with the line: mixed.cir /TRANSLATE "SPICE3" "mixed_SPICE3.ckt") with a control
# block in place of its .END that samples the transient on the .TRAN print step (linearize) and
# writes time and the twelve printed quantities.
# Usage: make_reference.sh <folder holding mixed_SPICE3.ckt>
set -e
cd "$1"
sed -e 's/^\.END$/.control\nset wr_singlescale\nset wr_vecnames\noption numdgt=12\nrun\nlinearize\nwrdata mixed_ng.txt v(a) v(b) v(c) v(d) v(qc) v(eo) v(go) v(out1) v(m1) v(m2) v(s1) i(vr1probe)\n.endc\n.END/' \
    -e 's/^\(R1 IN A .*\)$/VR1PROBE IN R1IN 0\nR1 R1IN A {RVal}/' mixed_SPICE3.ckt > mixed_ng.cir
ngspice -b mixed_ng.cir > /dev/null
{
    echo "* Transient of data/spicetx/mixed.cir as its SPICE3 translation, from ngspice-39"
    echo "* (tests/app/data/spicetx/make_reference.sh: \`ngspice -b\` with linearize and wrdata on the"
    echo "* .TRAN print step; I(R1) through a 0 V source in series with R1)."
    echo "* columns: T V(A) V(B) V(C) V(D) V(QC) V(EO) V(GO) V(OUT1) V(M1) V(M2) V(S1) I(R1)"
    tail -n +2 mixed_ng.txt
} > mixed_spice3.ref
