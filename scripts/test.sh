#!/usr/bin/env bash
# Installs what is missing, builds everything with clang under AddressSanitizer and UBSan (with the
# fuzzer's coverage counters, so that the same build gives the libFuzzer harnesses), runs every test,
# then runs each harness for ten seconds over the seed corpus of the test fixtures (the twelve
# harnesses together about the two minutes the first two had; ONDRIX_FUZZ_SECONDS sets the figure).
# Beside the tests and the harnesses, at the lowest priority (a harness keeps a core busy, not two),
# it builds the whole tree with the tests again with GCC 12: no sanitizer, no optimization, the
# build is what it checks (its output in build-gcc/build.log). A warning of either compiler fails its
# build (ONDRIX_WERROR). Both are unity builds linked by lld. The sanitizer build optimizes a little
# (-O1: the tests start the program some two thousand times, each start three times faster than
# without) and keeps line tables, all its reports need, in place of full debugging information.
# At the end it names again what failed (the failed tests, the harnesses' findings), so that the
# last lines of its output tell.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
both=(-DONDRIX_BUILD_TESTS=ON -DONDRIX_WERROR=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
CC=clang-14 CXX=clang++-14 cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DONDRIX_SANITIZE=ON \
    -DONDRIX_BUILD_FUZZ=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" "${both[@]}" >/dev/null
cmake --build build-test -j"$(nproc)"
mkdir -p build-gcc
CC=gcc-12 CXX=g++-12 nice -n 19 bash -c 'cmake -S . -B build-gcc -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 "$@" &&
    cmake --build build-gcc -j"$(nproc)"' gcc "${both[@]}" >build-gcc/build.log 2>&1 &
gcc=$!
status=0
failed=()
ctest --test-dir build-test --output-on-failure -j"$(nproc)" || { status=1; failed+=("ctest"); }
bash scripts/fuzz.sh build-test "${ONDRIX_FUZZ_SECONDS:-10}" || { status=1; failed+=("fuzz"); }
if wait $gcc; then
    echo "The GCC build is done (build-gcc/build.log)."
else
    cat build-gcc/build.log
    echo "The GCC build failed (build-gcc/build.log)."
    status=1
    failed+=("gcc")
fi
# What failed, again at the end, where a reader of the last lines sees it.
if [[ " ${failed[*]} " == *" ctest "* ]]; then
    echo "Failed tests:"
    cat build-test/Testing/Temporary/LastTestsFailed.log 2>/dev/null || true
    grep -aE '^\[  FAILED  \] [A-Za-z]|Failure$|TIMEOUT|Timeout' build-test/Testing/Temporary/LastTest.log 2>/dev/null |
        sort -u | head -40 || true
fi
((${#failed[@]})) && echo "Failed: ${failed[*]}."
exit $status
