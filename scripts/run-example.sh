#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DONDRIX_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
out_dir=${TMPDIR:-/tmp}/ondrix-example
mkdir -p "$out_dir"
./build/ondrix --version | tee "$out_dir/version.txt"
echo "Output written to $out_dir"
