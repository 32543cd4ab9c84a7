#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and UBSan, runs every test, then
# runs each libFuzzer harness for a bounded minute.
#
# The test build uses clang with the fuzzer's coverage instrumentation, so that one build gives both
# the test programs and the harnesses (a second full build would not fit the CI's time); the usual
# development build with g++ is the one of README.md's commands and docs/architecture.md.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build-test
# A folder configured for another compiler is configured again from scratch.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-14$' "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DONDRIX_SANITIZE=ON -DONDRIX_BUILD_TESTS=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DONDRIX_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
bash scripts/fuzz.sh "$build" 60
