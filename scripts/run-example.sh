#!/usr/bin/env bash
# Installs what is missing, builds the program and runs the bundled examples as a batch:
# "ondrix @examples/runs.bat" writes the batch report examples/runs.DOC and, beside each circuit,
# its numeric output (rc_filter.TNO, rc_filter.ANO, rectifier.TNO, transistor_curves.DNO,
# mixed_signal.TNO) with the printed values.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DONDRIX_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
./build/ondrix --version
status=0
./build/ondrix @examples/runs.bat /QUIET || status=$?
echo
echo "== Batch report: examples/runs.DOC (exit code $status)"
tr -d '\r' <examples/runs.DOC
for output in examples/rc_filter.TNO examples/rc_filter.ANO examples/rectifier.TNO examples/transistor_curves.DNO \
    examples/mixed_signal.TNO; do
    [ -f "$output" ] && echo "== Numeric output: $output"
done
if [ -f examples/rc_filter.TNO ]; then
    echo
    echo "== Start of examples/rc_filter.TNO"
    tr -d '\r' <examples/rc_filter.TNO | head -n 40
fi
exit "$status"
