#!/bin/sh
# Makes load_spice3.ref: ngspice-39 runs the SPICE3 translation of the macro AMP whose text page
# defines the subcircuit LOAD that its .SPICE block calls (the circuit of
# tests/app/cirfile_macro_batch_test.cpp, MacroCallBatch.ASpiceBlockCallsASubcircuitOfItsTextPage,
# translated by `ondrix @file` with the line: checks.cir /TRANSLATE "SPICE3" "c_SPICE3.ckt"), with a
# control block in place of its .END that samples the transient on the .TRAN print step
# (linearize) and writes time, V(OUT1) and V(OUT2).
# Usage: make_load_reference.sh <folder holding c_SPICE3.ckt>
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"
sed -e 's/^\.END$/.control\nset wr_singlescale\nset wr_vecnames\noption numdgt=12\nrun\nlinearize\nwrdata load_ng.txt v(out1) v(out2)\n.endc\n.END/' \
    c_SPICE3.ckt > load_ng.cir
ngspice -b load_ng.cir > /dev/null
{
    echo "* Transient of the macro AMP calling LOAD of its text page, as its SPICE3 translation, from"
    echo "* ngspice-39 (tests/app/data/cirfile/macro/make_load_reference.sh: \`ngspice -b\` with linearize"
    echo "* and wrdata on the .TRAN print step)."
    echo "* columns: T V(OUT1) V(OUT2)"
    tail -n +2 load_ng.txt
} > "$here/load_spice3.ref"
