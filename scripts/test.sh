#!/usr/bin/env bash
# Installs what is missing, builds everything with clang under AddressSanitizer and UBSan (with the
# fuzzer's coverage counters, so that the same build gives the libFuzzer harnesses), runs every test,
# then runs each harness for ten seconds over the seed corpus of the test fixtures (the twelve
# harnesses together about the two minutes the first two had; ONDRIX_FUZZ_SECONDS sets the figure).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DONDRIX_SANITIZE=ON \
    -DONDRIX_BUILD_TESTS=ON -DONDRIX_BUILD_FUZZ=ON >/dev/null
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
bash scripts/fuzz.sh build-test "${ONDRIX_FUZZ_SECONDS:-10}"
