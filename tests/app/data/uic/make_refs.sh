#!/bin/sh
# The .ref files of this folder, computed by ngspice-39 (Debian package ngspice): each fixture with
# '.options interp' and '.width out=256' before its .TRAN line, run with ngspice -b; the rows of the
# printed table with the index column left out.
cd "$(dirname "$0")" || exit 1
for cir in *.cir; do
    name=${cir%.cir}
    deck=$(mktemp)
    sed 's/^\.TRAN/.options interp\n.width out=256\n.TRAN/' "$cir" > "$deck"
    {
        echo "* $(grep "^\.PRINT TRAN" "$cir" | sed "s/^\.PRINT TRAN //") of $cir by ngspice-39 (make_refs.sh): time, then the printed values"
        ngspice -b "$deck" 2>/dev/null | awk '$1 ~ /^[0-9]+$/ && NF > 2 { $1 = ""; sub(/^ /, ""); print }'
    } > "$name.ref"
    rm -f "$deck"
done
