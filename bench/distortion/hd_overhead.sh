#!/bin/sh
# A harmonic distortion run (/HD) of a 50-transistor amplifier beside the plain transients of the
# same three cases (/T of the same circuit at each input level, with the same stop time and step):
# the distortion's own work (the input source per case, the kept output, the spectra, the tables)
# is the difference of the two times. Prints both times and their ratio.
#   hd_overhead.sh <ondrix binary> [repeats]
set -e
ondrix=$(readlink -f "$1")
repeats=${2:-3}
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
python3 "$here/make_amplifier.py" "$here/../../data/library/ondrix.cmp" "$work"
cd "$work"
echo "amp50.cir /HD" > hd.bat
for level in 1m 2m 4m; do
  sed "s/^Text=.PARAM LEVEL=1m/Text=.PARAM LEVEL=$level/" amp50_tran.cir > tran_$level.cir
  echo "tran_$level.cir /T" >> tran.bat
done
seconds() { start=$(date +%s.%N); nice -n 10 "$ondrix" "@$1" > /dev/null 2>&1 || true; end=$(date +%s.%N);
            echo "$end - $start" | bc; }
best_hd=; best_tran=
for i in $(seq "$repeats"); do
  hd=$(seconds hd.bat); tran=$(seconds tran.bat)
  if [ -z "$best_hd" ] || [ "$(echo "$hd < $best_hd" | bc)" = 1 ]; then best_hd=$hd; fi
  if [ -z "$best_tran" ] || [ "$(echo "$tran < $best_tran" | bc)" = 1 ]; then best_tran=$tran; fi
done
if grep -v "^Total" hd.DOC | grep -q Error; then grep -v "^Total" hd.DOC; exit 1; fi
if grep -v "^Total" tran.DOC | grep -q Error; then grep -v "^Total" tran.DOC; exit 1; fi
echo "hd_seconds=$best_hd transients_seconds=$best_tran ratio=$(echo "scale=3; $best_hd / $best_tran" | bc)"
rm -r "$work"
